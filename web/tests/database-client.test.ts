// The database client's write path, its open from storage (plain, sealed, unreadable) and its resets.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  bookkeepingWrite,
  clearAllData,
  DatabaseLockedError,
  discardStoredDatabase,
  flushSave,
  getQueryDb,
  getSaveStatus,
  initializeDatabase,
  isDatabaseInitialized,
  manualSave,
  mutateDatabase,
  notifyDataChanged,
  quietMutate,
  saveNow,
} from "../src/lib/db";
import { CoreFaultError, loadCore, unloadCoreForTests } from "../src/core";
import golden from "./fixtures/envelope-golden.json";
import { createHarness, tagImage, tags, type Harness } from "./db-harness";
import { createFakeCore, type FakeCore } from "./fake-core";

const CRITICAL_TEXT =
  "Błąd bazy danych. Zapisane dane nie zostały zmienione — zamknij inne karty Kwintara i odśwież stronę.";
const NOT_OPEN =
  "Query layer not initialized: the database is not open. Call initializeDatabase() first.";
// A valid envelope (made independently, see fixtures/make-envelope-golden.py).
const SEALED = Uint8Array.from(golden.envelope.match(/../g) ?? [], (pair) => parseInt(pair, 16));

let h: Harness;

beforeEach(async () => {
  h = await createHarness();
});

afterEach(() => {
  vi.useRealTimers();
  h.dispose();
});

describe("before the open", () => {
  it("refuses reads and announced writes, skips quiet writes and announces nothing", async () => {
    const write = vi.fn();
    expect(() => getQueryDb()).toThrow(NOT_OPEN);
    await expect(mutateDatabase(write)).rejects.toThrow(NOT_OPEN);
    expect(quietMutate(write)).toBeNull();
    notifyDataChanged();
    await manualSave();
    expect(write).not.toHaveBeenCalled();
    expect(h.events).toEqual([]);
  });
});

describe("the write path", () => {
  let channel: BroadcastChannel;
  let received: unknown[];

  beforeEach(async () => {
    await initializeDatabase();
    channel = new BroadcastChannel("kwintar-db-sync");
    received = [];
    channel.onmessage = (event) => received.push(event.data);
  });

  afterEach(() => channel.close());

  it("resolves with the write's value after announcing it here and to the origin's other channels", async () => {
    tagImage(h.fake, 4);
    const value = await mutateDatabase((db) => db.summary());
    expect(value).toEqual({ assets: 31, accounts: 1 });
    expect(h.events).toEqual(["db-updated"]);
    await vi.waitFor(() => expect(received).toEqual(["db-updated"]));

    await manualSave();
    expect(h.events).toEqual(["db-updated", "db-updated"]);
    await vi.waitFor(() => expect(received).toEqual(["db-updated", "db-updated"]));
    await flushSave();
    expect(tags(h.storage.attempts)).toEqual([4]);
  });

  it("announces what the core marks as written: a write of its own once the task ends, bookkeeping and the request log only saved", async () => {
    h.fake.handlers["nbp.cacheRate"] = () => ({ write: true });
    tagImage(h.fake, 5);
    const db = getQueryDb();
    db.nbpCacheRate("USD", "4.1", 1);
    db.nbpCacheRate("EUR", "4.3", 1);
    expect(h.events).toEqual([]);
    await Promise.resolve();
    expect(h.events).toEqual(["db-updated"]);
    await vi.waitFor(() => expect(received).toEqual(["db-updated"]));
    await flushSave();
    expect(tags(h.storage.attempts)).toEqual([5]);

    h.events.length = 0;
    received.length = 0;
    tagImage(h.fake, 6);
    await bookkeepingWrite((query) => query.nbpCacheRate("USD", "4.2", 2));
    quietMutate((query) => query.nbpCacheRate("USD", "4.2", 3));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(h.events).toEqual(["bookkeeping-updated", "network-log-updated"]);
    expect(received).toEqual(["bookkeeping-updated"]);
    await flushSave();
    expect(tags(h.storage.attempts)).toEqual([5, 6]);
  });

  it.each([
    [
      "a thrown error",
      () => {
        throw new RangeError("bad amount");
      },
      "bad amount",
    ],
    [
      "a refused core command",
      (db: ReturnType<typeof getQueryDb>) => db.migrate(),
      "no such table",
    ],
  ])("a write that fails with %s announces and saves nothing", async (_, write, message) => {
    h.fake.handlers["db.migrate"] = () => ({
      error: { name: "SqliteError", message: "no such table: nothing" },
    });
    await expect(mutateDatabase(write)).rejects.toThrow(message);
    await flushSave();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(h.events).toEqual([]);
    expect(received).toEqual([]);
    expect(h.fake.exports).toBe(0);
  });

  it("a quiet write saves but only tells the request log, and posts nothing", async () => {
    expect(quietMutate((db) => db.summary())).toEqual({ assets: 31, accounts: 1 });
    expect(h.events).toEqual(["network-log-updated"]);
    await flushSave();
    expect(h.storage.attempts).toHaveLength(1);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(received).toEqual([]);
  });
});

describe("opening from storage", () => {
  it("asks for persistent storage, then opens the stored image", async () => {
    h.storage.stored = Uint8Array.of(9, 9, 9);
    await initializeDatabase();
    expect(h.storage.persistenceRequests).toBe(1);
    expect(h.fake.image).toEqual(Uint8Array.of(9, 9, 9));
    expect(getSaveStatus()).toBe("ok");
  });

  it("keeps a sealed image locked without touching the page, and opens it again from memory", async () => {
    h.storage.stored = SEALED;
    const failure = initializeDatabase();
    await expect(failure).rejects.toBeInstanceOf(DatabaseLockedError);
    await expect(failure).rejects.toThrow("Database is encrypted and locked");
    expect(h.fake.image).toBeNull();
    expect(document.getElementById("root")).not.toBeNull();
    expect(h.errors).toEqual([]);

    await expect(initializeDatabase()).rejects.toBeInstanceOf(DatabaseLockedError);
    expect(h.storage.reads).toBe(1);

    // The unlock screen's reset forgets the stored file; the next open starts fresh.
    await discardStoredDatabase();
    expect(h.storage.stored).toBeNull();
    expect(h.infos.map((args) => args[0])).toContain("[DB] Stored database discarded");
    await initializeDatabase();
    expect(h.storage.reads).toBe(2);
    expect(isDatabaseInitialized()).toBe(true);
  });

  it("an unreadable stored file fails the open with the critical notice and stays untouched", async () => {
    h.storage.stored = Uint8Array.of(1);
    h.storage.readError = new Error("cannot read kwintar.db: kwintar.db is empty");
    await expect(initializeDatabase()).rejects.toThrow(
      "cannot read kwintar.db: kwintar.db is empty",
    );
    expect(document.getElementById("db-critical-error")?.textContent).toBe(CRITICAL_TEXT);
    expect([h.storage.attempts.length, h.storage.removes]).toEqual([0, 0]);
    expect(h.storage.stored).toEqual(Uint8Array.of(1));
  });
});

describe("a fault of the engine", () => {
  const trap = () => {
    throw new WebAssembly.RuntimeError("Out of bounds memory access");
  };

  async function loadInstances(...instances: FakeCore[]) {
    unloadCoreForTests();
    const factory = vi.fn<() => Promise<FakeCore>>();
    for (const instance of instances) factory.mockResolvedValueOnce(instance);
    await loadCore(factory);
    return factory;
  }

  it.each([
    ["a trap", trap],
    [
      "an error record",
      () => ({ error: { name: "SqliteError", message: "string or blob too big" } }),
    ],
  ])("while opening: %s is tried once more on a fresh instance", async (_, migrate) => {
    h.storage.stored = Uint8Array.of(9, 9, 9);
    const first = createFakeCore();
    first.handlers["db.migrate"] = migrate;
    const second = createFakeCore();
    const factory = await loadInstances(first, second);

    await initializeDatabase();
    expect(factory).toHaveBeenCalledTimes(2);
    expect(second.image).toEqual(Uint8Array.of(9, 9, 9));
    expect(isDatabaseInitialized()).toBe(true);
    expect(h.storage.attempts).toEqual([]);
  });

  it("while opening, twice: the critical notice, and the stored file untouched", async () => {
    h.storage.stored = Uint8Array.of(9, 9, 9);
    const [first, second] = [createFakeCore(), createFakeCore()];
    first.handlers["db.migrate"] = trap;
    second.handlers["db.migrate"] = trap;
    await loadInstances(first, second);

    await expect(initializeDatabase()).rejects.toBeInstanceOf(CoreFaultError);
    expect(document.getElementById("db-critical-error")?.textContent).toBe(CRITICAL_TEXT);
    expect([h.storage.attempts.length, h.storage.removes]).toEqual([0, 0]);
  });

  it("after the open: nothing more is saved and the page asks to be reloaded", async () => {
    h.storage.stored = Uint8Array.of(9, 9, 9);
    await initializeDatabase();
    await mutateDatabase((db) => db.summary());
    h.fake.handlers["db.summary"] = trap;

    await expect(mutateDatabase((db) => db.summary())).rejects.toBeInstanceOf(CoreFaultError);
    notifyDataChanged();
    await flushSave();
    expect(h.storage.attempts).toEqual([]);
    expect(h.storage.stored).toEqual(Uint8Array.of(9, 9, 9));
    expect(document.getElementById("db-critical-error")?.textContent).toBe(CRITICAL_TEXT);
  });
});

describe("resets", () => {
  it("clearAllData waits for the running write, removes the stored file, reopens fresh and reloads", async () => {
    vi.useFakeTimers();
    await initializeDatabase();
    h.storage.failWith = "disk full";
    tagImage(h.fake, 1);
    await mutateDatabase((db) => db.summary());
    await vi.advanceTimersByTimeAsync(1000);
    expect(getSaveStatus()).toBe("failed");

    h.storage.failWith = null;
    h.storage.hold = true;
    saveNow(); // the write is now running
    await vi.advanceTimersByTimeAsync(0);
    const clearing = clearAllData();
    await vi.advanceTimersByTimeAsync(0);
    expect(h.storage.removes).toBe(0);

    h.storage.held[0]?.finish();
    await clearing;
    expect(h.storage.removes).toBe(1);
    expect(h.storage.stored).toBeNull();
    expect(h.fake.calls.filter((name) => name === "db.migrate")).toHaveLength(2);
    expect(h.fetchMock).toHaveBeenCalledTimes(2);
    expect(h.reload).toHaveBeenCalledOnce();
    expect(getSaveStatus()).toBe("ok");
    // Neither the old retry nor the reopen writes anything.
    await vi.advanceTimersByTimeAsync(120_000);
    expect(h.storage.attempts).toHaveLength(2);
  });

  it("clearAllData does nothing while the database is closed; discardStoredDatabase refuses while it is open", async () => {
    await clearAllData();
    expect([h.storage.removes, h.reload.mock.calls.length]).toEqual([0, 0]);
    await initializeDatabase();
    await expect(discardStoredDatabase()).rejects.toThrow("Database is open; use clearAllData()");
    expect(h.storage.removes).toBe(0);
  });
});
