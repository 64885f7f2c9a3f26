// Password protection as the application shell sees it: the status hook, the auto-lock watch and the lock action.

export interface ProtectionStatus {
  enabled: boolean;
  available: boolean;
}

const OFF: ProtectionStatus = Object.freeze({ enabled: false, available: false });

/** Protection is not built yet, so it is never on. */
export function useProtectionStatus(): ProtectionStatus {
  return OFF;
}

/** Locks after a period without activity while protection is on; nothing to watch yet. */
export function useAutoLock(): void {
  // Protection is never on yet.
}

/** Waits for the pending save and reloads into the unlock screen; nothing to lock yet. */
export function lockSession(): Promise<void> {
  return Promise.resolve();
}
