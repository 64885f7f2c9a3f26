// Saving the in-memory database as a whole: debounce, one write at a time, retries, flush and the save status.
import * as core from "../../core";
import { isDemoMode } from "../demo-mode";
import { fireDbEvent } from "./events";
import { sealForStorage } from "./protection-key";
import { setSaveBusy } from "./save-activity";
import { dbState } from "./state";
import { getDbStorage, type StoragePersistence } from "./storage";

/** "ok": nothing failed; "failed": a retry is due; "disabled": nothing is stored in this page. */
export type SaveStatus = "ok" | "failed" | "disabled";

export const SAVE_DEBOUNCE_MS = 1000;
/** The delay before each retry; the last one repeats for as long as the page lives. */
export const SAVE_RETRY_DELAYS_MS = [5000, 30000, 60000] as const;

type Timer = ReturnType<typeof setTimeout>;

let saveTimer: Timer | null = null;
let retryTimer: Timer | null = null;
let retryCount = 0;
let status: SaveStatus = "ok";
// Never rejects: each link catches its own failure.
let writeChain: Promise<void> = Promise.resolve();
// Counts the links appended so far, so that a flush sees the chain grow while it waits.
let writesStarted = 0;
// Counts the links that have settled; fewer than started means a write is still running.
let writesEnded = 0;

// A save is due (debounce or retry) or a write runs: an exit now would lose a change.
function noteSaveActivity(): void {
  setSaveBusy(saveTimer !== null || retryTimer !== null || writesEnded < writesStarted);
}

export function getSaveStatus(): SaveStatus {
  return status;
}

export function setSaveStatus(next: SaveStatus): void {
  if (status === next) return;
  status = next;
  fireDbEvent("save-status-changed");
}

/** (Re)starts the debounce: a save runs one second after the last of a burst of changes. */
export function scheduleSave(): void {
  if (saveTimer !== null) clearTimeout(saveTimer);
  // A change during a failure period saves after the debounce, not in the middle of the burst.
  cancelSaveRetry();
  // saveNow itself clears the timer: it saves only while one is pending.
  saveTimer = setTimeout(saveNow, SAVE_DEBOUNCE_MS);
  noteSaveActivity();
}

export function cancelSaveRetry(): void {
  if (retryTimer !== null) clearTimeout(retryTimer);
  retryTimer = null;
  noteSaveActivity();
}

/** Cancels a pending debounced save without saving. */
export function cancelPendingSave(): void {
  if (saveTimer !== null) clearTimeout(saveTimer);
  saveTimer = null;
  noteSaveActivity();
}

export function resetSaveRetries(): void {
  cancelSaveRetry();
  retryCount = 0;
}

/**
 * Starts a save at once when one is due (a change waits for its debounce, or the last save
 * failed). Returns at once; the write runs on the write chain.
 */
export function saveNow(): void {
  if ((saveTimer === null && status !== "failed") || dbState.migrating) return;
  cancelPendingSave();
  cancelSaveRetry();
  if (!dbState.open) return;

  let image: Uint8Array;
  try {
    // Taken synchronously, so that the image is the state at this moment.
    image = core.exportImage();
  } catch (error) {
    console.error("[DB] Export failed:", error);
    handleSaveFailure();
    return;
  }
  void appendWrite(() => writeImage(image)).catch(() => undefined);
}

function appendWrite(write: () => Promise<void>): Promise<void> {
  writesStarted += 1;
  noteSaveActivity();
  const link = writeChain.then(write);
  writeChain = link
    .catch((error: unknown) => {
      console.error("[DB] Persistence failed:", error);
    })
    .finally(() => {
      writesEnded += 1;
      noteSaveActivity();
    });
  return link;
}

/**
 * Whether the stored file lags behind the database: a save waits for its debounce, a write is
 * running, or the last save failed. Where nothing can be saved (no storage, a closed or faulted
 * database) there is nothing to wait for.
 */
export function hasUnsavedChanges(): boolean {
  if (dbState.storageDisabled || !dbState.open) return false;
  return saveTimer !== null || writesEnded < writesStarted || status === "failed";
}

/**
 * Appends the write of `image` to the chain and resolves or fails with that write alone; the
 * chain itself logs the failure and goes on.
 */
export function chainImageWrite(image: Uint8Array): Promise<void> {
  return appendWrite(() => writeImage(image));
}

/** Resolves once the chain has stopped growing: every write chained meanwhile has ended too. */
export async function waitForQuietChain(): Promise<void> {
  for (;;) {
    const seen = writesStarted;
    await writeChain;
    if (writesStarted === seen) return;
  }
}

/** Seals and stores one image; a failure starts the retries and is passed on. */
export async function writeImage(image: Uint8Array): Promise<void> {
  try {
    const sealed = await sealForStorage(image);
    if (!dbState.storageDisabled) await getDbStorage().write(sealed);
  } catch (error) {
    handleSaveFailure();
    throw error;
  }
  retryCount = 0;
  cancelSaveRetry();
  if (status === "failed") setSaveStatus("ok");
}

function handleSaveFailure(): void {
  // Where nothing is stored there is nothing to retry, and "disabled" must stay visible.
  if (dbState.storageDisabled) return;
  setSaveStatus("failed");
  if (retryTimer !== null) return;
  const delay =
    SAVE_RETRY_DELAYS_MS[Math.min(retryCount, SAVE_RETRY_DELAYS_MS.length - 1)] ??
    SAVE_RETRY_DELAYS_MS[0];
  retryCount += 1;
  retryTimer = setTimeout(() => {
    retryTimer = null;
    saveNow();
    noteSaveActivity();
  }, delay);
  noteSaveActivity();
}

/** Resolves once the writes started so far have ended, successfully or not. */
export function waitForWrites(): Promise<void> {
  return writeChain;
}

/** Resolves when no save is pending and every write started so far has ended. */
export async function flushSave(): Promise<void> {
  for (;;) {
    saveNow();
    const seen = writesStarted;
    await writeChain;
    if (saveTimer === null && writesStarted === seen) return;
  }
}

let triggersRegistered = false;
// Set by a reload the page starts itself after it has saved or chosen to drop what it could not.
let leavingOnPurpose = false;

/** Lets the next reload or navigation go without the leave-page question. */
export function leaveWithoutAsking(): void {
  leavingOnPurpose = true;
}

/**
 * Saves at once when the page is hidden or left, instead of waiting for the debounce. A write
 * started while the page unloads is cut off with the page, so with `guardLeaving` the browser's
 * leave-page question holds a page whose changes are not stored yet: staying lets the save land.
 */
export function registerSaveTriggers(options: { guardLeaving: boolean }): void {
  if (triggersRegistered) return;
  triggersRegistered = true;
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") saveNow();
  });
  window.addEventListener("pagehide", () => saveNow());
  if (!options.guardLeaving) return;
  window.addEventListener("beforeunload", (event) => {
    // The earliest moment of a reload or close: start the write before asking.
    saveNow();
    if (leavingOnPurpose || !hasUnsavedChanges()) return;
    event.preventDefault();
    // Older engines show the question only for a set return value.
    event.returnValue = "";
  });
}

export function getStoragePersistence(): Promise<StoragePersistence> {
  return getDbStorage().persistence();
}

/** Returns the persistence state to its first values, so that a test can start over. */
export function resetPersistenceForTests(): void {
  cancelPendingSave();
  resetSaveRetries();
  status = "ok";
  writeChain = Promise.resolve();
  writesStarted = 0;
  writesEnded = 0;
  leavingOnPurpose = false;
  noteSaveActivity();
}

/** Reads the stored image through the current adapter; null when nothing is (or can be) stored. */
export async function loadStoredBytes(): Promise<Uint8Array | null> {
  if (isDemoMode()) {
    dbState.storageDisabled = true;
    return null;
  }
  const storage = getDbStorage();
  if (!(await storage.isAvailable())) {
    dbState.storageDisabled = true;
    setSaveStatus("disabled");
    console.info("[DB] Storage unavailable, starting fresh in memory");
    return null;
  }
  return storage.read();
}
