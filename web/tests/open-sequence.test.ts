// The page's half of opening the database, driven against a fake core and a stubbed seed fetch.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadCore, unloadCoreForTests } from "../src/core";
import {
  getDatabaseSummary,
  initializeDatabase,
  isDatabaseInitialized,
  isDatabaseInitializing,
  isDatabaseReady,
} from "../src/lib/db";
import { resetDatabaseClientForTests } from "../src/lib/db/client";
import { SEED_URL } from "../src/lib/db/seed";
import { opfsStorage, setDbStorage } from "../src/lib/db/storage";
import seedList from "../src/lib/db/seeds/assets_seed.json";
import { createFakeCore, type FakeCore } from "./fake-core";
import { FakeStorage } from "./fake-storage";

const CRITICAL_TEXT =
  "Błąd bazy danych. Zapisane dane nie zostały zmienione — zamknij inne karty Kwintara i odśwież stronę.";

let fake: FakeCore;
let fetchMock: ReturnType<typeof vi.fn>;
let errors: unknown[][];

function jsonResponse(body: unknown): Response {
  return new Response(JSON.stringify(body), { status: 200 });
}

beforeEach(async () => {
  resetDatabaseClientForTests();
  unloadCoreForTests();
  fake = createFakeCore();
  await loadCore(() => Promise.resolve(fake));
  fetchMock = vi.fn(() => Promise.resolve(jsonResponse(seedList)));
  vi.stubGlobal("fetch", fetchMock);
  document.body.innerHTML = '<div id="root"></div>';
  vi.spyOn(console, "info").mockImplementation(() => undefined);
  // jsdom has no storage manager: these opens run without storage.
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  errors = [];
  vi.spyOn(console, "error").mockImplementation((...args: unknown[]) => void errors.push(args));
});

afterEach(() => {
  vi.unstubAllGlobals();
  unloadCoreForTests();
});

describe("initializeDatabase", () => {
  it("migrates, seeds from the served list and creates the default account, in that order", async () => {
    const opening = initializeDatabase();
    expect(isDatabaseInitializing()).toBe(true);
    expect(isDatabaseReady()).toBe(false);
    await opening;

    expect(fake.calls).toEqual([
      "db.migrate",
      "seed.check",
      "seed.assets",
      "db.ensureDefaultAccount",
    ]);
    expect(fetchMock).toHaveBeenCalledExactlyOnceWith(SEED_URL);
    expect(getDatabaseSummary()).toEqual({ assets: 31, accounts: 1 });
    expect([isDatabaseInitialized(), isDatabaseInitializing(), isDatabaseReady()]).toEqual([
      true,
      false,
      true,
    ]);
    expect(errors).toEqual([]);
  });

  it("opens once for calls that overlap, and returns at once when open", async () => {
    const first = initializeDatabase();
    const second = initializeDatabase();
    await Promise.all([first, second]);
    await initializeDatabase();
    expect(fake.calls.filter((name) => name === "db.migrate")).toHaveLength(1);
    expect(fetchMock).toHaveBeenCalledOnce();
  });

  it("skips the seed fetch when the stored database has instruments", async () => {
    const storage = new FakeStorage();
    storage.stored = new Uint8Array([1, 2, 3]);
    setDbStorage(storage);
    try {
      fake.handlers["seed.check"] = () => ({ result: { count: 5, needed: false } });
      await initializeDatabase();
    } finally {
      setDbStorage(opfsStorage);
    }
    expect(fetchMock).not.toHaveBeenCalled();
    expect(fake.calls).not.toContain("seed.assets");
    expect(isDatabaseReady()).toBe(true);
  });

  it("fetches the seed list of a new database while it is migrated", async () => {
    let fetchedBeforeMigrating = false;
    fake.handlers["db.migrate"] = () => {
      fetchedBeforeMigrating = fetchMock.mock.calls.length === 1;
      return { result: null };
    };
    await initializeDatabase();
    expect(fetchedBeforeMigrating).toBe(true);
    expect(fetchMock).toHaveBeenCalledExactlyOnceWith(SEED_URL);
    expect(getDatabaseSummary()).toEqual({ assets: 31, accounts: 1 });
  });

  it.each([
    [
      "a failed response",
      () => Promise.resolve(new Response("gone", { status: 404, statusText: "Not Found" })),
      "Failed to load seed data: 404 Not Found",
    ],
    [
      "a network failure",
      () => Promise.reject(new TypeError("Failed to fetch")),
      "Failed to fetch",
    ],
    [
      "a body that is not JSON",
      () => Promise.resolve(new Response("<html>", { status: 200 })),
      undefined,
    ],
  ])("fails the open with the critical notice on %s", async (_, respond, message) => {
    fetchMock.mockImplementation(respond);
    const failure = initializeDatabase();
    await expect(failure).rejects.toThrow(message ? message : /JSON/);

    expect(fake.calls).not.toContain("seed.assets");
    expect(fake.calls).not.toContain("db.ensureDefaultAccount");
    expect(document.getElementById("root")).toBeNull();
    expect(document.getElementById("db-critical-error")?.textContent).toBe(CRITICAL_TEXT);
    expect(errors.map((args) => args[0])).toEqual([
      "[SEED] Error loading seed data:",
      "[SEED] Failed to initialize asset seed:",
      "[DB] Failed to initialize database:",
    ]);
    expect([isDatabaseInitialized(), isDatabaseInitializing(), isDatabaseReady()]).toEqual([
      false,
      false,
      false,
    ]);
  });

  it("keeps the page for the protection errors, which the unlock screen handles", async () => {
    fake.handlers["db.migrate"] = () => ({
      error: { name: "DatabaseLockedError", message: "", detail: null },
    });
    await expect(initializeDatabase()).rejects.toMatchObject({ name: "DatabaseLockedError" });
    expect(document.getElementById("root")).not.toBeNull();
    expect(errors).toEqual([]);
  });

  it("may be tried again after a failed open", async () => {
    fetchMock.mockImplementationOnce(() => Promise.reject(new TypeError("Failed to fetch")));
    await expect(initializeDatabase()).rejects.toThrow("Failed to fetch");
    await initializeDatabase();
    expect(getDatabaseSummary()).toEqual({ assets: 31, accounts: 1 });
  });
});
