// The colour-scheme preference, kept in this browser's local storage, and its application to the page.

export type ThemePreference = "system" | "light" | "dark";

export const THEME_STORAGE_KEY = "kwintar-theme";
const DARK_QUERY = "(prefers-color-scheme: dark)";

/** A stored value as a preference; anything but the three exact names counts as "system". */
export function parseThemePreference(stored: string | null | undefined): ThemePreference {
  return stored === "light" || stored === "dark" || stored === "system" ? stored : "system";
}

/** The stored preference; "system" when it is missing, invalid or the storage cannot be read. */
export function getThemePreference(): ThemePreference {
  try {
    return parseThemePreference(window.localStorage.getItem(THEME_STORAGE_KEY));
  } catch {
    return "system";
  }
}

/** Stores the preference without applying it; a storage that refuses the write is ignored. */
export function setThemePreference(preference: ThemePreference): void {
  try {
    window.localStorage.setItem(THEME_STORAGE_KEY, preference);
  } catch {
    // The theme still applies for this page; it just is not remembered.
  }
}

let stopFollowing: () => void = () => undefined;

function systemQuery(): MediaQueryList | null {
  try {
    return typeof window.matchMedia === "function" ? window.matchMedia(DARK_QUERY) : null;
  } catch {
    return null;
  }
}

/**
 * Sets the class "dark" on the document element from the preference and, for "system", follows
 * later changes of the system scheme. Only one follower exists at a time: each call stops the
 * previous one. Returns the function that stops the follower this call installed.
 */
export function applyTheme(): () => void {
  stopFollowing();
  stopFollowing = () => undefined;

  const preference = getThemePreference();
  const query = systemQuery();
  const setDark = (dark: boolean) => document.documentElement.classList.toggle("dark", dark);
  setDark(preference === "dark" || (preference === "system" && query !== null && query.matches));

  if (preference !== "system" || query === null) return stopFollowing;

  const onChange = (event: MediaQueryListEvent) => setDark(event.matches);
  query.addEventListener("change", onChange);
  const stop = () => {
    query.removeEventListener("change", onChange);
    if (stopFollowing === stop) stopFollowing = () => undefined;
  };
  stopFollowing = stop;
  return stop;
}
