// The page's database client: opens the one in-memory database once per page, the single write path and the resets.
import { showDatabaseCriticalError } from "../critical-error";
import { isDemoMode } from "../demo-mode";
import { isNativeShell } from "../shell";
import * as core from "../../core";
import {
  CoreError,
  CoreFaultError,
  CorruptDatabaseError,
  DatabaseLockedError,
  UnsupportedDatabaseError,
  type DatabaseSummary,
} from "../../core";
import { broadcastBookkeepingUpdated, broadcastDbUpdated, fireDbEvent } from "./events";
import {
  cancelPendingSave,
  cancelSaveRetry,
  flushSave,
  leaveWithoutAsking,
  loadStoredBytes,
  registerSaveTriggers,
  resetSaveRetries,
  resetPersistenceForTests,
  scheduleSave,
  setSaveStatus,
  waitForWrites,
} from "./persistence";
import {
  isEnvelope,
  isProtectionEnabled,
  openStoredImage,
  resetProtectionForTests,
  resetProtectionState,
} from "./protection";
import { fetchSeedListAhead, seedAssets } from "./seed";
import { dbState, resetDbStateForTests } from "./state";
import { getDbStorage } from "./storage";

/**
 * The typed commands of the core, for reads and (inside `mutateDatabase`) writes. Loading,
 * opening and exporting stay with the client.
 */
export type QueryDb = Omit<
  typeof core,
  "loadCore" | "isCoreLoaded" | "unloadCoreForTests" | "openImage" | "exportImage"
>;

const NOT_INITIALIZED = "Database not initialized. Call initializeDatabase() first.";
const QUERY_NOT_INITIALIZED =
  "Query layer not initialized: the database is not open. Call initializeDatabase() first.";

let openPromise: Promise<void> | null = null;

export function isDatabaseInitialized(): boolean {
  return dbState.open;
}

export function isDatabaseInitializing(): boolean {
  return dbState.initializing;
}

export function isDatabaseReady(): boolean {
  return dbState.open && !dbState.initializing && !dbState.migrating;
}

export function isStorageDisabled(): boolean {
  return dbState.storageDisabled;
}

/** Opens the database, or joins the open in progress; resolves at once when it is open. */
export function initializeDatabase(): Promise<void> {
  if (dbState.open) return Promise.resolve();
  openPromise ??= openDatabase().finally(() => {
    dbState.initializing = false;
    openPromise = null;
  });
  return openPromise;
}

export function getDatabaseReadyPromise(): Promise<void> {
  return initializeDatabase();
}

/** The handle for synchronous reads; it exists from the image load on, also while migrating. */
export function getQueryDb(): QueryDb {
  if (!dbState.hasHandle) throw new Error(QUERY_NOT_INITIALIZED);
  return core;
}

/**
 * A copy of the open database's image, for a reader that works apart from the page (the
 * performance worker); the copy never reaches storage.
 */
export function exportSnapshot(): Uint8Array {
  if (!dbState.open) throw new Error(NOT_INITIALIZED);
  return core.exportImage();
}

/** The row counts of the start page. */
export function getDatabaseSummary(): DatabaseSummary {
  if (!dbState.open) throw new Error(NOT_INITIALIZED);
  return core.summary();
}

// Where a write that the core marks is announced: `mutateDatabase` announces once when it ends,
// `bookkeepingWrite` and `quietMutate` only save, and a write outside all three is announced once
// the running task ends. Writes of the open itself (while migrating) announce nothing.
let writeScope: "announced" | "quiet" | null = null;
let announcePending = false;

function onCoreWrite(): void {
  if (writeScope !== null || announcePending) return;
  if (!dbState.hasHandle || dbState.migrating) return;
  announcePending = true;
  queueMicrotask(() => {
    announcePending = false;
    notifyDataChanged();
  });
}

core.setCoreWriteListener(onCoreWrite);

function inScope<T>(scope: "announced" | "quiet", run: () => T): T {
  const outer = writeScope;
  writeScope = scope;
  try {
    return run();
  } finally {
    writeScope = outer;
  }
}

/**
 * Runs a synchronous write and announces it. A write that throws announces nothing and its
 * error reaches the caller.
 */
export function mutateDatabase<T>(write: (db: QueryDb) => T): Promise<T> {
  try {
    const db = getQueryDb();
    const result = inScope("announced", () => write(db));
    notifyDataChanged();
    return Promise.resolve(result);
  } catch (error) {
    return Promise.reject(error instanceof Error ? error : new Error(String(error)));
  }
}

/**
 * A bookkeeping write (a source's attempt, a cached rate): saved and told to the screens that
 * show it ("bookkeeping-updated"), but no "db-updated", so the net worth does not run again for
 * it. A write that throws announces nothing and its error reaches the caller.
 */
export function bookkeepingWrite<T>(write: (db: QueryDb) => T): Promise<T> {
  try {
    const db = getQueryDb();
    const result = inScope("quiet", () => write(db));
    notifyBookkeeping();
    return Promise.resolve(result);
  } catch (error) {
    return Promise.reject(error instanceof Error ? error : new Error(String(error)));
  }
}

function notifyBookkeeping(): void {
  if (!dbState.hasHandle || dbState.migrating) return;
  fireDbEvent("bookkeeping-updated");
  if (isDemoMode()) return;
  broadcastBookkeepingUpdated();
  scheduleSave();
}

/**
 * A write that is saved but not announced (the request log). Skipped, returning null, until the
 * database is ready.
 */
export function quietMutate<T>(write: (db: QueryDb) => T): T | null {
  if (!dbState.hasHandle || !isDatabaseReady()) return null;
  const result = inScope("quiet", () => write(core));
  scheduleSave();
  fireDbEvent("network-log-updated");
  return result;
}

/** Announces a change made by a writer that wrote through the query handle on its own. */
export function manualSave(): Promise<void> {
  notifyDataChanged();
  return Promise.resolve();
}

export function notifyDataChanged(): void {
  if (!dbState.hasHandle || dbState.migrating) return;
  if (isDemoMode()) {
    fireDbEvent("db-updated");
    return;
  }
  broadcastDbUpdated();
  fireDbEvent("db-updated");
  scheduleSave();
}

function isProtectionError(error: unknown): boolean {
  return (
    error instanceof DatabaseLockedError ||
    error instanceof CorruptDatabaseError ||
    error instanceof UnsupportedDatabaseError
  );
}

// What the core itself reports or suffers while opening, as against storage, network or protection.
function isEngineFailure(error: unknown): boolean {
  return error instanceof CoreFaultError || error instanceof CoreError;
}

function ensureDefaultAccount(): void {
  try {
    core.ensureDefaultAccount(Date.now());
  } catch (error) {
    // The screens that need an account cope without one; the open goes on.
    console.error("[DB] Failed to ensure general account:", error);
  }
}

async function openDatabase(): Promise<void> {
  dbState.initializing = true;
  console.info("[DB] Initializing database with SQLite WASM...");
  try {
    if (!isDemoMode()) await getDbStorage().requestPersistence();
    try {
      await openOnce();
    } catch (error) {
      if (!isEngineFailure(error)) throw error;
      // The stored file is only ever replaced whole, so a failure here may be the engine's own
      // (WebKitGTK's WebAssembly has known intermittent faults): once more, on a fresh instance.
      console.warn("[DB] Opening failed, retrying on a fresh core instance:", error);
      dbState.migrating = false;
      dbState.hasHandle = false;
      core.discardCoreInstance();
      await openOnce();
    }
    dbState.open = true;
    core.setCoreFaultListener(onCoreFault);
    // Inside the shell the window's close handshake waits for the last save instead.
    registerSaveTriggers({ guardLeaving: !isNativeShell() });
  } catch (error) {
    // A failed open abandons the half-made database; nothing of it is ever saved.
    dbState.migrating = false;
    dbState.hasHandle = false;
    if (!isProtectionError(error)) {
      console.error("[DB] Failed to initialize database:", error);
      showDatabaseCriticalError();
    }
    throw error;
  }
}

// Nothing more is saved from an instance whose memory can no longer be trusted: the stored file
// keeps the last good save, and the page asks to be reloaded.
function onCoreFault(): void {
  if (!dbState.open) return;
  dbState.open = false;
  cancelPendingSave();
  cancelSaveRetry();
  showDatabaseCriticalError();
}

/** One attempt: the module, the stored image (unsealed), migrations, seeds and the default account. */
async function openOnce(): Promise<void> {
  await core.loadCore();

  let bytes: Uint8Array | null;
  const cached = dbState.cachedStoredBytes;
  if (cached) {
    dbState.cachedStoredBytes = null;
    bytes = cached.bytes;
  } else {
    bytes = await loadStoredBytes();
  }
  if (bytes && isEnvelope(bytes)) {
    const sealed = bytes;
    try {
      bytes = await openStoredImage(sealed);
    } catch (error) {
      // Kept so that the unlock screen's open need not read storage again.
      if (error instanceof DatabaseLockedError) dbState.cachedStoredBytes = { bytes: sealed };
      throw error;
    }
  }

  // A new database is seeded after its migration; the list is fetched meanwhile.
  const seedList = !isDemoMode() && !bytes?.length ? fetchSeedListAhead() : undefined;
  core.openImage(bytes ?? undefined);
  dbState.hasHandle = true;
  console.info("[DB] Database initialized successfully");

  // Writes while migrating announce nothing and save nothing; the first later change saves them.
  dbState.migrating = true;
  core.migrate();
  if (!isDemoMode()) await seedAssets(Date.now, seedList);
  ensureDefaultAccount();
  dbState.migrating = false;
}

/** Deletes the stored database, opens a fresh one, saves it and reloads the page. */
export async function clearAllData(): Promise<void> {
  if (!dbState.open) return;
  cancelPendingSave();
  cancelSaveRetry();
  await waitForWrites();
  // A write that failed while we waited may have scheduled a retry.
  resetSaveRetries();
  if (!dbState.storageDisabled) setSaveStatus("ok");

  if (!dbState.storageDisabled) {
    await getDbStorage().remove();
  } else {
    console.info("[DB] Storage disabled, skipping file deletion");
  }

  dbState.open = false;
  dbState.hasHandle = false;
  const wasProtected = isProtectionEnabled();
  resetProtectionState();

  await initializeDatabase();
  if (wasProtected) fireDbEvent("protection-changed");
  await flushSave();
  leaveWithoutAsking();
  reloadPage();
}

/** For the unlock screen's reset while the database is closed: forgets the stored database. */
export async function discardStoredDatabase(): Promise<void> {
  if (dbState.open) throw new Error("Database is open; use clearAllData()");
  if (!dbState.storageDisabled) {
    await getDbStorage().remove();
    console.info("[DB] Stored database discarded");
  }
  resetProtectionState();
}

let reloadPage = (): void => window.location.reload();

/** Replaces the page reload, which jsdom does not implement. */
export function setReloadPageForTests(reload: () => void): void {
  reloadPage = reload;
}

/** Returns the client to its first state, so that a test can open again. */
export function resetDatabaseClientForTests(): void {
  openPromise = null;
  resetDbStateForTests();
  resetPersistenceForTests();
  resetProtectionForTests();
}
