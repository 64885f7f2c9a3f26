// The page's database client: opens the one in-memory database once per page and tracks its state.
import { showDatabaseCriticalError } from "../../app/critical-error";
import * as core from "../../core";
import {
  CorruptDatabaseError,
  DatabaseLockedError,
  UnsupportedDatabaseError,
  type DatabaseSummary,
} from "../../core";
import { seedAssets } from "./seed";

let initialized = false;
let initializing = false;
let migrating = false;
let openPromise: Promise<void> | null = null;

/** True when nothing is stored in this page. Storage adapters do not exist yet, so always. */
let storageDisabled = false;

export function isDatabaseInitialized(): boolean {
  return initialized;
}

export function isDatabaseInitializing(): boolean {
  return initializing;
}

export function isDatabaseReady(): boolean {
  return initialized && !initializing && !migrating;
}

export function isStorageDisabled(): boolean {
  return storageDisabled;
}

/** Opens the database, or joins the open in progress; resolves at once when it is open. */
export function initializeDatabase(): Promise<void> {
  if (initialized) return Promise.resolve();
  openPromise ??= openDatabase().finally(() => {
    initializing = false;
    openPromise = null;
  });
  return openPromise;
}

export function getDatabaseReadyPromise(): Promise<void> {
  return initializeDatabase();
}

/** The row counts of the start page. */
export function getDatabaseSummary(): DatabaseSummary {
  if (!initialized) throw new Error("Database not initialized. Call initializeDatabase() first.");
  return core.summary();
}

function isProtectionError(error: unknown): boolean {
  return (
    error instanceof DatabaseLockedError ||
    error instanceof CorruptDatabaseError ||
    error instanceof UnsupportedDatabaseError
  );
}

async function openDatabase(): Promise<void> {
  initializing = true;
  console.info("[DB] Initializing database with SQLite WASM...");
  try {
    await core.loadCore();
    // No storage adapter yet: every page starts from an empty database that is never saved.
    storageDisabled = true;
    core.openImage();
    console.info("[DB] Database initialized successfully");

    // Writes while migrating announce nothing; the first later change saves them.
    migrating = true;
    core.migrate();
    await seedAssets();
    core.ensureDefaultAccount(Date.now());
    migrating = false;
    initialized = true;
  } catch (error) {
    // A failed open leaves nothing half-open behind.
    migrating = false;
    if (!isProtectionError(error)) {
      console.error("[DB] Failed to initialize database:", error);
      showDatabaseCriticalError();
    }
    throw error;
  }
}

/** Returns the client to its first state, so that a test can open again. */
export function resetDatabaseClientForTests(): void {
  initialized = false;
  initializing = false;
  migrating = false;
  openPromise = null;
  storageDisabled = false;
}
