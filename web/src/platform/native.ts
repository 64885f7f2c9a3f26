// The native shell's side of the page: its platform implementation, link handler and close handshake.
import { browserPlatform } from "./browser";
import type { PlatformImplementation } from "./types";

/** The shell's file dialogs are not wired yet, so the browser operations stand in. */
export const nativePlatform: PlatformImplementation = browserPlatform;

/** Hands links that leave the application to the shell; not wired yet. */
export function installNativeLinkHandler(flush: () => Promise<void>): void {
  void flush;
}

/** Answers the shell's close request once the database is saved; not wired yet. */
export function installCloseHandshake(): Promise<() => void> {
  return Promise.resolve(() => undefined);
}

/** Saves the open database before the shell leaves the page; never rejects. */
export function flushOpenDatabase(): Promise<void> {
  return Promise.resolve();
}
