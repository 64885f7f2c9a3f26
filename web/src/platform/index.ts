// The platform facade: saves and reads the user's files and reloads the page through whichever implementation is installed, plus the theme service.
import { browserPlatform } from "./browser";
import { SaveCancelledError, type PlatformImplementation } from "./types";

export { SaveCancelledError, type PickedFile, type PlatformImplementation } from "./types";
export { browserPlatform } from "./browser";
export {
  THEME_STORAGE_KEY,
  applyTheme,
  getThemePreference,
  parseThemePreference,
  setThemePreference,
  type ThemePreference,
} from "./theme";

let current: PlatformImplementation = browserPlatform;

/** Replaces the implementation; calls made after this go to `implementation`. */
export function setPlatform(implementation: PlatformImplementation): void {
  current = implementation;
}

/** Forwards each call, unchanged, to the implementation installed at the time of the call. */
export const platform: PlatformImplementation = {
  saveFile: (...args) => current.saveFile(...args),
  readFile: (...args) => current.readFile(...args),
  reloadPage: () => current.reloadPage(),
};

/** Waits for a save; a cancelled dialog means the save simply did not happen, any other failure passes on. */
export async function ignoreSaveCancel(pending: Promise<void>): Promise<void> {
  try {
    await pending;
  } catch (error) {
    if (error instanceof SaveCancelledError) return;
    throw error;
  }
}
