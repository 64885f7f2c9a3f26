// The normal start: the tab lock comes before the storage choice and the open; the notices it shows.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { bootApp, bootDemo } from "../src/app/boot";
import { isDemoMode } from "../src/lib/demo-mode";
import { AppRoot } from "../src/app/AppRoot";
import { getDatabaseSummary, getDbStorage, localDateString } from "../src/lib/db";
import { nativeStorage } from "../src/lib/db/native-storage";
import { createHarness, type Harness } from "./db-harness";
import { FakeLocks } from "./fake-locks";

let h: Harness;
let locks: FakeLocks;
let shown: string[];

const views = {
  showTabLocked: () => shown.push("tab-locked"),
  showLoading: () => shown.push("loading"),
  showUnlock: () => shown.push("unlock"),
};

beforeEach(async () => {
  h = await createHarness();
  locks = new FakeLocks();
  vi.stubGlobal("navigator", { locks });
  shown = [];
});

afterEach(() => h.dispose());

describe("bootApp", () => {
  it("takes a free lock and opens without any notice", async () => {
    expect(await bootApp(views)).toBe(AppRoot);
    expect(getDatabaseSummary()).toEqual({ assets: 31, accounts: 1 });
    expect(shown).toEqual([]);
    expect(locks.holder).toBe("kwintar-db");
  });

  it("waits on the tab-locked notice, reads nothing meanwhile, and starts by itself once the lock is free", async () => {
    locks.holder = "kwintar-db";
    const booting = bootApp(views);
    await vi.waitFor(() => expect(shown).toEqual(["tab-locked"]));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect([h.storage.persistenceRequests, h.storage.reads, h.fake.calls.length]).toEqual([
      0, 0, 0,
    ]);

    locks.closeHolder();
    expect(await booting).toBe(AppRoot);
    expect(getDatabaseSummary()).toEqual({ assets: 31, accounts: 1 });
    expect(shown).toEqual(["tab-locked", "loading"]);
  });

  it("a failed lock request ends in the critical notice without opening anything", async () => {
    locks.refuseRequest = 1;
    await expect(bootApp(views)).rejects.toThrow("lock refused");
    expect(document.getElementById("db-critical-error")).not.toBeNull();
    expect([h.storage.reads, h.fake.calls.length]).toEqual([0, 0]);
  });

  it("starts without the bond-data module, with a warning", async () => {
    vi.doMock("../src/market/bond-data-refresh", () => {
      throw new Error("chunk gone");
    });
    const warn = vi.mocked(console.warn);
    try {
      expect(await bootApp(views)).toBe(AppRoot);
    } finally {
      vi.doUnmock("../src/market/bond-data-refresh");
    }
    expect(warn.mock.calls.map((call) => call[0])).toContain(
      "[BONDS] Bond data module failed to load, the bundled data is used",
    );
    expect(document.getElementById("db-critical-error")).toBeNull();
  });

  it("inside the shell reads the stored file through the shell's command", async () => {
    vi.stubGlobal("__KWINTAR_SHELL__", true);
    h.fetchMock.mockImplementation((url: string) =>
      Promise.resolve(
        url === "ipc://localhost/db_read"
          ? new Response(new Uint8Array(), { status: 200 })
          : new Response(JSON.stringify([]), { status: 200 }),
      ),
    );
    await bootApp(views);
    expect(getDbStorage()).toBe(nativeStorage);
    expect(h.fetchMock.mock.calls[0]).toEqual(["ipc://localhost/db_read", { method: "POST" }]);
  });
});

describe("bootDemo", () => {
  it("enters the demo and opens an empty in-memory database without lock or storage", async () => {
    const seeds: unknown[] = [];
    h.fake.handlers["demo.seed"] = (args) => {
      seeds.push(args);
      return { result: null };
    };
    expect(await bootDemo()).toBe(AppRoot);
    // One seed, dated by the page's clock and its local calendar date.
    expect(seeds).toEqual([{ now: expect.any(Number) as number, today: localDateString() }]);
    expect(isDemoMode()).toBe(true);
    expect(getDatabaseSummary()).toEqual({ assets: 0, accounts: 1 });
    expect([locks.requests.length, h.storage.reads, h.storage.persistenceRequests]).toEqual([
      0, 0, 0,
    ]);
    expect(h.fetchMock).not.toHaveBeenCalled();
  });

  it("replaces the page with the demo notice when the database cannot be opened", async () => {
    h.fake.handlers["db.migrate"] = () => ({ error: { name: "SqliteError", message: "disk" } });
    await expect(bootDemo()).rejects.toThrow("disk");
    expect(document.body.innerHTML).toBe(
      '<div id="db-critical-error">Nie udało się uruchomić demo — odśwież stronę.</div>',
    );
  });
});
