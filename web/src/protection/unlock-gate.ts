// Opening the stored database, through the unlock screen when it cannot be opened directly.

/** The start state of the unlock screen. */
export type UnlockState = "locked" | "damaged" | "unsupported";

/** What the start-up needs of the database module to open it. */
export interface DatabaseOpener {
  initializeDatabase(): Promise<void>;
}

/** Shows the unlock screen in the given state and resolves once the database is open. */
export type UnlockGate = (initial: UnlockState) => Promise<void>;

/** Encrypted files are not written yet, so every stored file opens directly. */
export function runUnlockGate(): Promise<void> {
  return Promise.reject(new Error("The unlock screen is not available"));
}

/** Resolves once the database is open; any failure reaches the caller. */
export function openOrUnlockDatabase(database: DatabaseOpener, gate: UnlockGate): Promise<void> {
  void gate;
  return database.initializeDatabase();
}
