// Keeping the treasury-bond data current: the stored download at start and the periodic check.

/** Installs a downloaded bond-data file kept in the settings; none is kept yet. */
export function loadStoredBondData(): void {
  // Nothing is downloaded yet; the bundled data stays in use.
}

/** Starts the periodic check and returns its stop function; there is nothing to check yet. */
export function startBondDataSync(): () => void {
  return () => undefined;
}
