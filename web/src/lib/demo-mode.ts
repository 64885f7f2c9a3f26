// The page-wide demo flag: set once when the demo starts, never cleared (leaving the demo loads a new page).

let demoMode = false;

export function isDemoMode(): boolean {
  return demoMode;
}

export function enterDemoMode(): void {
  demoMode = true;
}

/** Leaves the demo, so that a test can run the normal path again. */
export function leaveDemoModeForTests(): void {
  demoMode = false;
}
