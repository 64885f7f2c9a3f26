// The protection state machine over a fake core and a slow or failing fake storage: switches, unlocks, races and the session lock.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { enterDemoMode } from "../src/lib/demo-mode";
import {
  CorruptDatabaseError,
  DatabaseLockedError,
  ProtectionUnavailableError,
  changePassword,
  disableProtection,
  enableProtection,
  flushSave,
  getLockWaitState,
  getProtectionStatus,
  getSaveStatus,
  getStoredDatabaseState,
  initializeDatabase,
  lockDiscardingUnsaved,
  lockSession,
  mutateDatabase,
  saveNow,
  setPasswordAfterRecovery,
  unlockWithPassword,
  unlockWithRecoveryKey,
  verifyMasterPassword,
} from "../src/lib/db";
import { resetDatabaseClientForTests } from "../src/lib/db/client";
import { platform } from "../src/platform";
import {
  WrongSecretError,
  encodeRecoveryKey,
  hasEnvelopeMagic,
  importDataKey,
  openEnvelope,
  openPasswordSlot,
  openRecoverySlot,
  parseEnvelope,
} from "../src/lib/crypto/envelope";
import { createHarness, tagImage, tags, type Harness } from "./db-harness";

const PASSWORD = "correct horse battery";
const NEW_PASSWORD = "staple battery horse";
const RECOVERY = Uint8Array.from({ length: 20 }, (_, index) => index + 1);
const RECOVERY_TEXT = encodeRecoveryKey(RECOVERY);

// Every new password slot runs the real 600000-iteration derivation, about a second each here.
vi.setConfig({ testTimeout: 30_000 });

let h: Harness;
let reloads: number;

async function change(tag: number): Promise<void> {
  tagImage(h.fake, tag);
  await mutateDatabase((db) => db.summary());
}

/** What a reload does to the page's memory: the client starts over, the stored file stays. */
function reloadPage(): void {
  resetDatabaseClientForTests();
  h.fake.image = null;
}

async function openImageWith(
  open: (header: ReturnType<typeof parseEnvelope>["header"]) => Promise<CryptoKey>,
): Promise<Uint8Array> {
  const parsed = parseEnvelope(h.storage.stored ?? new Uint8Array());
  return openEnvelope(parsed, await open(parsed.header));
}

beforeEach(async () => {
  h = await createHarness();
  reloads = 0;
  vi.spyOn(platform, "reloadPage").mockImplementation(() => void (reloads += 1));
});

afterEach(() => {
  vi.useRealTimers();
  h.dispose();
});

describe("stored-state classification", () => {
  const envelopeWith = (length: number) => {
    const bytes = new Uint8Array(40);
    bytes.set(new TextEncoder().encode("KWINTAR\0"));
    new DataView(bytes.buffer).setUint32(8, length, false);
    return bytes;
  };

  it.each([
    ["absent", null],
    ["plain", new TextEncoder().encode("SQLite format 3\0")],
    ["corrupt", envelopeWith(0)],
  ] as const)("%s", async (state, stored) => {
    h.storage.stored = stored;
    expect(await getStoredDatabaseState()).toBe(state);
  });

  it("a header of length zero is corrupt, and opening it anyway says why", async () => {
    h.storage.stored = envelopeWith(0);
    await expect(initializeDatabase()).rejects.toThrow(
      new CorruptDatabaseError("Header length out of range"),
    );
  });

  it("without usable storage, and in the demo, protection is unavailable", async () => {
    h.storage.available = false;
    expect(await getStoredDatabaseState()).toBe("unavailable");
    await initializeDatabase();
    await expect(enableProtection({ password: PASSWORD, recoveryKey: RECOVERY })).rejects.toThrow(
      ProtectionUnavailableError,
    );
    expect(getProtectionStatus()).toEqual({
      enabled: false,
      available: false,
      mustSetNewPassword: false,
    });
    reloadPage();
    h.storage.available = true;
    enterDemoMode();
    expect(await getStoredDatabaseState()).toBe("unavailable");
  });
});

describe("a protected file through its life", () => {
  beforeEach(async () => {
    h.storage.stored = Uint8Array.of(7);
    await initializeDatabase();
    await enableProtection({ password: PASSWORD, recoveryKey: RECOVERY });
  });

  it("enabling writes an envelope at once with 600000 iterations and two slots that both open", async () => {
    expect(h.events).toContain("protection-changed");
    const stored = h.storage.stored ?? new Uint8Array();
    const { header } = parseEnvelope(stored);
    expect(header.kdf).toEqual({ name: "PBKDF2", hash: "SHA-256", iterations: 600000 });
    expect(await openImageWith((hd) => openPasswordSlot(hd, PASSWORD))).toEqual(Uint8Array.of(7));
    expect(await openImageWith((hd) => openRecoverySlot(hd, RECOVERY))).toEqual(Uint8Array.of(7));

    // Later saves seal with the same data key and slots, under a fresh payload IV.
    await change(8);
    await flushSave();
    const later = parseEnvelope(h.storage.stored ?? new Uint8Array());
    expect(later.header.slots).toEqual(header.slots);
    expect(later.header.iv).not.toBe(header.iv);
    expect(await openImageWith((hd) => openPasswordSlot(hd, PASSWORD))).toEqual(Uint8Array.of(8));
    await expect(enableProtection({ password: PASSWORD, recoveryKey: RECOVERY })).rejects.toThrow(
      "Protection is already enabled",
    );
  });

  it("after a reload the file is locked; a wrong password changes nothing, the right one opens", async () => {
    reloadPage();
    expect(await getStoredDatabaseState()).toBe("encrypted");
    await expect(initializeDatabase()).rejects.toBeInstanceOf(DatabaseLockedError);
    await expect(unlockWithPassword("wrong password!")).rejects.toBeInstanceOf(WrongSecretError);
    await unlockWithPassword(PASSWORD);
    await initializeDatabase();
    expect(h.fake.image).toEqual(Uint8Array.of(7));
    expect(getProtectionStatus().enabled).toBe(true);
  });

  it("changing the password: the old one fails, the new one and the unchanged recovery key open", async () => {
    await expect(changePassword("wrong password!", NEW_PASSWORD)).rejects.toBeInstanceOf(
      WrongSecretError,
    );
    const before = parseEnvelope(h.storage.stored ?? new Uint8Array()).header;
    await changePassword(PASSWORD, NEW_PASSWORD);
    const after = parseEnvelope(h.storage.stored ?? new Uint8Array()).header;
    expect(after.slots.recovery).toEqual(before.slots.recovery);
    expect(after.slots.password.salt).not.toBe(before.slots.password.salt);
    await expect(openPasswordSlot(after, PASSWORD)).rejects.toBeInstanceOf(WrongSecretError);
    await expect(verifyMasterPassword(PASSWORD)).rejects.toBeInstanceOf(WrongSecretError);
    await verifyMasterPassword(NEW_PASSWORD);
    expect(await openImageWith((hd) => openRecoverySlot(hd, RECOVERY))).toEqual(Uint8Array.of(7));
  });

  it("a recovery unlock waits for a new password; a reload before it keeps the old one", async () => {
    reloadPage();
    await expect(unlockWithRecoveryKey("0000-0000")).rejects.toThrow("Invalid recovery key format");
    expect(h.storage.reads).toBe(1);
    await unlockWithRecoveryKey(RECOVERY_TEXT.toLowerCase().replace(/-/g, " "));
    await initializeDatabase();
    expect(getProtectionStatus().mustSetNewPassword).toBe(true);

    reloadPage();
    await unlockWithRecoveryKey(RECOVERY_TEXT);
    await initializeDatabase();
    await setPasswordAfterRecovery(NEW_PASSWORD);
    expect(getProtectionStatus().mustSetNewPassword).toBe(false);
    await expect(setPasswordAfterRecovery(NEW_PASSWORD)).rejects.toThrow(
      "No recovery unlock is waiting for a new password",
    );

    reloadPage();
    await expect(unlockWithPassword(PASSWORD)).rejects.toBeInstanceOf(WrongSecretError);
    await unlockWithPassword(NEW_PASSWORD);
  });

  it("disabling with a wrong password writes nothing; with the right one the plain image is stored", async () => {
    const writes = h.storage.attempts.length;
    await expect(disableProtection("wrong password!")).rejects.toBeInstanceOf(WrongSecretError);
    expect(h.storage.attempts.length).toBe(writes);
    await disableProtection(PASSWORD);
    expect(h.storage.stored).toEqual(Uint8Array.of(7));
    expect(getProtectionStatus().enabled).toBe(false);
    await expect(disableProtection(PASSWORD)).rejects.toThrow("Protection is not enabled");
  });

  it("a damaged payload opens as a damaged database", async () => {
    const stored = h.storage.stored ?? new Uint8Array();
    stored[stored.length - 1] = (stored[stored.length - 1] ?? 0) ^ 1;
    reloadPage();
    await unlockWithPassword(PASSWORD);
    await expect(initializeDatabase()).rejects.toThrow(
      new CorruptDatabaseError("Encrypted payload failed authentication"),
    );
  });
});

describe("switches against running saves", () => {
  beforeEach(async () => {
    await initializeDatabase();
  });

  it("a switch lets the chained plain writes land first; nothing plain is written after the envelope", async () => {
    h.storage.hold = true;
    await change(1);
    saveNow();
    const enabling = enableProtection({ password: PASSWORD, recoveryKey: RECOVERY });
    await vi.waitFor(() => expect(h.storage.held.length).toBe(1));
    // Another save chained while the switch waits is still sealed under the old (no) protection.
    await change(2);
    saveNow();
    h.storage.held.shift()?.finish();
    await vi.waitFor(() => expect(h.storage.held.length).toBe(1));
    h.storage.held.shift()?.finish();
    // The key derivation may still run; the switch writes only after it.
    await vi.waitFor(() => expect(h.storage.held.length).toBe(1), { timeout: 20_000 });
    expect(hasEnvelopeMagic(h.storage.held[0]?.bytes ?? new Uint8Array())).toBe(true);
    h.storage.held.shift()?.finish();
    await enabling;
    h.storage.hold = false;

    await change(3);
    await flushSave();
    const kinds = h.storage.attempts.map((bytes) => (hasEnvelopeMagic(bytes) ? "sealed" : "plain"));
    expect(kinds).toEqual(["plain", "plain", "sealed", "sealed"]);
    expect(tags(h.storage.attempts.slice(0, 2))).toEqual([1, 2]);
    expect(h.storage.maxActive).toBe(1);
  });

  it("a switch overtaken by another is refused and writes nothing", async () => {
    const outcomes = await Promise.allSettled([
      enableProtection({ password: PASSWORD, recoveryKey: RECOVERY }),
      enableProtection({ password: NEW_PASSWORD, recoveryKey: RECOVERY }),
    ]);
    const refused = outcomes.filter((outcome) => outcome.status === "rejected");
    expect(refused.map((outcome) => String(outcome.reason))).toEqual([
      "Error: Protection changed during the transition; nothing was written",
    ]);
    expect(h.storage.attempts.length).toBe(1);
    const winner = outcomes[0]?.status === "fulfilled" ? PASSWORD : NEW_PASSWORD;
    await verifyMasterPassword(winner);
  });

  it("a failed switch keeps the old protection on disk and in memory and saves again under it", async () => {
    h.storage.stored = Uint8Array.of(5);
    tagImage(h.fake, 5);
    h.storage.failWith = "cannot write kwintar.db: disk full";
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    await expect(enableProtection({ password: PASSWORD, recoveryKey: RECOVERY })).rejects.toThrow(
      "cannot write kwintar.db: disk full",
    );
    expect(getProtectionStatus().enabled).toBe(false);
    expect(h.storage.stored).toEqual(Uint8Array.of(5));
    expect(getSaveStatus()).toBe("failed");
    expect(h.events).not.toContain("protection-changed");

    h.storage.failWith = null;
    await vi.advanceTimersByTimeAsync(1000);
    await flushSave();
    expect(hasEnvelopeMagic(h.storage.attempts.at(-1) ?? new Uint8Array())).toBe(false);
    expect(h.storage.stored).toEqual(Uint8Array.of(5));
    expect(getSaveStatus()).toBe("ok");
  });
});

describe("lockSession", () => {
  beforeEach(async () => {
    await initializeDatabase();
  });

  it("does nothing without protection; with it, flushes once and reloads once however often called", async () => {
    await lockSession();
    expect(reloads).toBe(0);
    await enableProtection({ password: PASSWORD, recoveryKey: RECOVERY });
    await change(4);
    await Promise.all([lockSession(), lockSession()]);
    expect(reloads).toBe(1);
    expect(await openImageWith((hd) => openPasswordSlot(hd, PASSWORD))).toEqual(Uint8Array.of(4));
  });

  it("never reloads over a failed save: it waits for a retry to land", async () => {
    await enableProtection({ password: PASSWORD, recoveryKey: RECOVERY });
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    h.storage.failWith = "cannot write kwintar.db: disk full";
    await change(6);
    const locking = lockSession();
    await vi.waitFor(() => expect(getLockWaitState()).toBe("waiting"));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(reloads).toBe(0);

    h.storage.failWith = null;
    await vi.advanceTimersByTimeAsync(60_000);
    await locking;
    expect(reloads).toBe(1);
    expect(await openImageWith((hd) => openPasswordSlot(hd, PASSWORD))).toEqual(Uint8Array.of(6));
  });

  it("reloads over a failed save only when the person confirms discarding", async () => {
    await enableProtection({ password: PASSWORD, recoveryKey: RECOVERY });
    h.storage.failWith = "cannot write kwintar.db: disk full";
    await change(6);
    const locking = lockSession();
    await vi.waitFor(() => expect(getLockWaitState()).toBe("waiting"));
    expect(reloads).toBe(0);
    lockDiscardingUnsaved();
    await locking;
    expect(reloads).toBe(1);
  });
});

it("a data key made from raw bytes seals like a generated one (fixture helper)", async () => {
  const key = await importDataKey(new Uint8Array(32));
  expect(key.algorithm.name).toBe("AES-GCM");
});
