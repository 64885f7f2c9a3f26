// The protection state machine: the unlocked data key, sealing and opening stored images, every change of protection, and the session lock.
import { isDemoMode } from "../demo-mode";
import {
  CorruptDatabaseError,
  DatabaseLockedError,
  ProtectionUnavailableError,
  UnsupportedDatabaseError,
} from "../../core";
import * as core from "../../core";
import { platform } from "../../platform";
import {
  CorruptPayloadError,
  MalformedEnvelopeError,
  PBKDF2_ITERATIONS,
  UnsupportedEnvelopeError,
  generateDataKey,
  hasEnvelopeMagic,
  makePasswordSlot,
  makeRecoverySlot,
  openEnvelope,
  openPasswordSlot,
  openRecoverySlot,
  parseEnvelope,
  parseRecoveryKey,
  passwordKdf,
  type EnvelopeSlots,
  type ParsedEnvelope,
} from "../crypto/envelope";
import { dbEvents, fireDbEvent } from "./events";
import {
  cancelPendingSave,
  cancelSaveRetry,
  chainImageWrite,
  flushSave,
  getSaveStatus,
  leaveWithoutAsking,
  loadStoredBytes,
  scheduleSave,
  waitForQuietChain,
} from "./persistence";
import { protectionKey, setProtectionKey, type ProtectionKey } from "./protection-key";
import { dbState } from "./state";

export { ENVELOPE_MAGIC } from "../crypto/envelope";
export { sealForStorage } from "./protection-key";

export type StoredDatabaseState =
  "unavailable" | "absent" | "plain" | "encrypted" | "unsupported" | "corrupt";

export interface ProtectionStatus {
  enabled: boolean;
  available: boolean;
  mustSetNewPassword: boolean;
}

type ProtectionState = ProtectionKey;

let awaitingNewPassword = false;
let lockSessionPromise: Promise<void> | null = null;

export function isEnvelope(bytes: Uint8Array): boolean {
  return hasEnvelopeMagic(bytes);
}

export function isProtectionEnabled(): boolean {
  return protectionKey() !== null;
}

export function isProtectionAvailable(): boolean {
  return !isDemoMode() && !dbState.storageDisabled;
}

export function getProtectionStatus(): ProtectionStatus {
  return {
    enabled: protectionKey() !== null,
    available: isProtectionAvailable(),
    mustSetNewPassword: awaitingNewPassword,
  };
}

function requireAvailable(): void {
  if (!isProtectionAvailable()) throw new ProtectionUnavailableError();
}

function requireState(): ProtectionState {
  requireAvailable();
  const key = protectionKey();
  if (!key) throw new Error("Protection is not enabled");
  return key;
}

function parseStored(bytes: Uint8Array): ParsedEnvelope {
  try {
    return parseEnvelope(bytes);
  } catch (error) {
    if (error instanceof UnsupportedEnvelopeError)
      throw new UnsupportedDatabaseError(error.message);
    if (error instanceof MalformedEnvelopeError) throw new CorruptDatabaseError(error.message);
    throw error;
  }
}

/** The image inside a stored envelope; the envelope is checked first, so damage shows even while locked. */
export async function openStoredImage(sealed: Uint8Array): Promise<Uint8Array> {
  const parsed = parseStored(sealed);
  const state = protectionKey();
  if (!state) throw new DatabaseLockedError();
  try {
    return await openEnvelope(parsed, state.dek);
  } catch (error) {
    if (error instanceof CorruptPayloadError) throw new CorruptDatabaseError(error.message);
    throw error;
  }
}

/** Classifies the stored file before the open and keeps its bytes for it. */
export async function getStoredDatabaseState(): Promise<StoredDatabaseState> {
  const bytes = await loadStoredBytes();
  dbState.cachedStoredBytes = { bytes };
  if (!isProtectionAvailable()) return "unavailable";
  if (!bytes) return "absent";
  if (!hasEnvelopeMagic(bytes)) return "plain";
  try {
    parseEnvelope(bytes);
    return "encrypted";
  } catch (error) {
    if (error instanceof UnsupportedEnvelopeError) return "unsupported";
    if (error instanceof MalformedEnvelopeError) return "corrupt";
    throw error;
  }
}

async function storedEnvelope(): Promise<ParsedEnvelope> {
  if (!dbState.cachedStoredBytes) await getStoredDatabaseState();
  const bytes = dbState.cachedStoredBytes?.bytes ?? null;
  if (!bytes || !hasEnvelopeMagic(bytes)) throw new Error("The stored database is not encrypted");
  return parseEnvelope(bytes);
}

/** Opens the password slot of the stored file; the caller then opens the database. */
export async function unlockWithPassword(password: string): Promise<void> {
  const { header } = await storedEnvelope();
  const dek = await openPasswordSlot(header, password);
  setProtectionKey({ dek, kdf: header.kdf, slots: header.slots });
}

/** Opens the recovery slot; a new password must be set before the session counts as unlocked. */
export async function unlockWithRecoveryKey(text: string): Promise<void> {
  const recoveryBytes = parseRecoveryKey(text);
  const { header } = await storedEnvelope();
  const dek = await openRecoverySlot(header, recoveryBytes);
  setProtectionKey({ dek, kdf: header.kdf, slots: header.slots });
  awaitingNewPassword = true;
}

/**
 * Makes `next` current and writes the image under it at once, after the writes already chained
 * (sealed under the old state). A failed write restores `expected` in memory; the file keeps it too.
 */
async function switchProtection(
  expected: ProtectionState | null,
  next: ProtectionState | null,
): Promise<void> {
  if (!dbState.open) throw new Error("Database not initialized");
  await waitForQuietChain();
  if (protectionKey() !== expected) {
    throw new Error("Protection changed during the transition; nothing was written");
  }
  cancelPendingSave();
  const image = core.exportImage();
  const previous = protectionKey();
  setProtectionKey(next);
  try {
    await chainImageWrite(image);
  } catch (error) {
    setProtectionKey(previous);
    // The unchanged data is saved again under the old protection.
    scheduleSave();
    throw error;
  }
  fireDbEvent("protection-changed");
}

export interface EnableProtectionInput {
  password: string;
  recoveryKey: Uint8Array;
}

export async function enableProtection({
  password,
  recoveryKey,
}: EnableProtectionInput): Promise<void> {
  requireAvailable();
  if (protectionKey()) throw new Error("Protection is already enabled");
  const expected = protectionKey();
  const dek = await generateDataKey();
  const kdf = passwordKdf(PBKDF2_ITERATIONS);
  const slots: EnvelopeSlots = {
    password: await makePasswordSlot(dek, password, kdf),
    recovery: await makeRecoverySlot(dek, recoveryKey),
  };
  await switchProtection(expected, { dek, kdf, slots });
}

export async function disableProtection(password: string): Promise<void> {
  const state = requireState();
  await openPasswordSlot(state, password);
  await switchProtection(state, null);
}

async function withNewPassword(state: ProtectionState, password: string): Promise<ProtectionState> {
  const kdf = passwordKdf(PBKDF2_ITERATIONS);
  return {
    dek: state.dek,
    kdf,
    slots: {
      password: await makePasswordSlot(state.dek, password, kdf),
      recovery: state.slots.recovery,
    },
  };
}

export async function changePassword(current: string, next: string): Promise<void> {
  const state = requireState();
  await openPasswordSlot(state, current);
  await switchProtection(state, await withNewPassword(state, next));
}

export async function setPasswordAfterRecovery(password: string): Promise<void> {
  requireAvailable();
  const state = protectionKey();
  if (!awaitingNewPassword || !state) {
    throw new Error("No recovery unlock is waiting for a new password");
  }
  await switchProtection(state, await withNewPassword(state, password));
  awaitingNewPassword = false;
}

export async function verifyMasterPassword(password: string): Promise<void> {
  const state = requireState();
  await openPasswordSlot(state, password);
}

// ---- the session lock ----

/** "waiting": the lock waits for a failed save to land; the screen offers to discard. */
export type LockWaitState = "idle" | "waiting";

let lockWait: LockWaitState = "idle";
let discardUnsaved: (() => void) | null = null;
export const lockEvents = new EventTarget();

function setLockWait(next: LockWaitState): void {
  if (lockWait === next) return;
  lockWait = next;
  lockEvents.dispatchEvent(new Event("lock-wait-changed"));
}

export function getLockWaitState(): LockWaitState {
  return lockWait;
}

/** The person chose to lock without the changes that could not be saved. */
export function lockDiscardingUnsaved(): void {
  discardUnsaved?.();
}

/** Resolves when a save lands (status back to "ok") or the person confirms discarding. */
function waitForLandedSave(): Promise<void> {
  return new Promise((resolve) => {
    const finish = () => {
      dbEventsOff();
      discardUnsaved = null;
      resolve();
    };
    const onStatus = () => {
      if (getSaveStatus() !== "failed") finish();
    };
    const dbEventsOff = () => dbEvents.removeEventListener("save-status-changed", onStatus);
    dbEvents.addEventListener("save-status-changed", onStatus);
    discardUnsaved = finish;
  });
}

/**
 * Flushes the pending save and reloads into the unlock screen; repeated calls share one run.
 * Unsaved changes are never dropped silently: while the last save failed, the retries go on and
 * the reload waits for one to land, or for the person to confirm discarding.
 */
export function lockSession(): Promise<void> {
  if (!protectionKey()) return Promise.resolve();
  lockSessionPromise ??= (async () => {
    await flushSave();
    if (getSaveStatus() === "failed") {
      setLockWait("waiting");
      await waitForLandedSave();
    }
    cancelSaveRetry();
    // Saved, or the person chose to drop what could not be: the browser need not ask again.
    leaveWithoutAsking();
    platform.reloadPage();
  })();
  return lockSessionPromise;
}

/** Forgets the data key, a pending new password and the cached stored image. */
export function resetProtectionState(): void {
  setProtectionKey(null);
  awaitingNewPassword = false;
  dbState.cachedStoredBytes = null;
}

export function resetProtectionForTests(): void {
  resetProtectionState();
  lockSessionPromise = null;
  lockWait = "idle";
  discardUnsaved = null;
}
