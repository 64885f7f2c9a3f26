// Saving the image: debounce, serialised writes, retries, flush, hide triggers, the "disabled" rule and the demo.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { enterDemoMode } from "../src/lib/demo-mode";
import {
  flushSave,
  getSaveStatus,
  initializeDatabase,
  leaveWithoutAsking,
  mutateDatabase,
  quietMutate,
  saveNow,
} from "../src/lib/db";
import { isSaveBusy } from "../src/lib/db/save-activity";
import { createHarness, tagImage, tags, type Harness } from "./db-harness";

let h: Harness;

async function change(tag: number): Promise<void> {
  tagImage(h.fake, tag);
  await mutateDatabase((db) => db.summary());
}

async function advance(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
}

/** Whether the page would ask before a reload or a close (its leave-page guard). */
function leaveAsks(): boolean {
  const event = new Event("beforeunload", { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}

function setVisibility(state: DocumentVisibilityState): void {
  Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
}

beforeEach(async () => {
  h = await createHarness();
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  setVisibility("visible");
  h.dispose();
});

describe("after the open", () => {
  beforeEach(async () => {
    await initializeDatabase();
    h.events.length = 0;
  });

  it("saves nothing written by the open itself; the first change saves the whole image", async () => {
    await advance(10_000);
    expect(h.fake.exports).toBe(0);
    expect(h.events).toEqual([]);

    await change(1);
    await advance(1000);
    expect(tags(h.storage.attempts)).toEqual([1]);
    expect(h.storage.stored).toEqual(Uint8Array.of(1));
    expect(getSaveStatus()).toBe("ok");
  });

  it("writes once per burst, 1000 ms after its last change", async () => {
    await change(1);
    await advance(400);
    await change(2);
    await advance(400);
    await change(3);
    await advance(999);
    expect(h.storage.attempts).toEqual([]);
    await advance(1);
    expect(tags(h.storage.attempts)).toEqual([3]);
    expect(h.fake.exports).toBe(1);
    await advance(10_000);
    expect(h.storage.attempts).toHaveLength(1);
  });

  const hideTriggers: [string, () => void, string, () => EventTarget][] = [
    ["the page becomes hidden", () => setVisibility("hidden"), "visibilitychange", () => document],
    ["the page is left", () => undefined, "pagehide", () => window],
  ];
  it.each(hideTriggers)("saves at once when %s", async (_, prepare, type, targetOf) => {
    const target = targetOf();
    // Nothing pending: the trigger writes nothing.
    prepare();
    target.dispatchEvent(new Event(type));
    await advance(0);
    expect(h.storage.attempts).toEqual([]);

    await change(7);
    target.dispatchEvent(new Event(type));
    await advance(0);
    expect(tags(h.storage.attempts)).toEqual([7]);
    // The debounce was cancelled by the save.
    await advance(2000);
    expect(h.storage.attempts).toHaveLength(1);
  });

  it("asks before leaving until a change is stored, and starts its save at the question", async () => {
    expect(leaveAsks()).toBe(false);
    h.storage.hold = true;
    await change(1);
    expect(leaveAsks()).toBe(true);
    await advance(0);
    // The question started the write without waiting for the debounce; it runs.
    expect(tags(h.storage.attempts)).toEqual([1]);
    expect(leaveAsks()).toBe(true);
    h.storage.held[0]?.finish();
    await advance(0);
    expect(leaveAsks()).toBe(false);

    // A failed save keeps the question; asking retries at once.
    h.storage.hold = false;
    h.storage.failWith = "disk full";
    await change(2);
    await advance(1000);
    expect(getSaveStatus()).toBe("failed");
    h.storage.failWith = null;
    expect(leaveAsks()).toBe(true);
    await advance(0);
    expect(getSaveStatus()).toBe("ok");
    expect(leaveAsks()).toBe(false);
    expect(tags(h.storage.attempts)).toEqual([1, 2, 2]);

    // A reload the page starts itself after saving goes without the question.
    h.storage.failWith = "disk full";
    await change(3);
    await flushSave();
    leaveWithoutAsking();
    expect(leaveAsks()).toBe(false);
  });

  it("ignores a visibility change that does not hide the page", async () => {
    await change(1);
    document.dispatchEvent(new Event("visibilitychange"));
    await advance(0);
    expect(h.storage.attempts).toEqual([]);
  });

  it("retries a failing write after 5 s, 30 s, then every 60 s, and starts over after a success", async () => {
    h.storage.failWith = "disk full";
    await change(1);
    await advance(1000);
    expect(h.storage.attempts).toHaveLength(1);
    expect(getSaveStatus()).toBe("failed");

    const attemptsAfter = async (ms: number): Promise<number> => {
      await advance(ms - 1);
      const before = h.storage.attempts.length;
      await advance(1);
      return h.storage.attempts.length - before;
    };
    expect(await attemptsAfter(5000)).toBe(1);
    expect(await attemptsAfter(30_000)).toBe(1);
    expect(await attemptsAfter(60_000)).toBe(1);
    expect(await attemptsAfter(60_000)).toBe(1);
    expect(h.events).toEqual(["db-updated", "save-status-changed"]);
    expect(h.errors.filter((args) => args[0] === "[DB] Persistence failed:")).toHaveLength(5);
    expect(h.errors[0]?.[1]).toEqual(new Error("disk full"));

    h.storage.failWith = null;
    expect(await attemptsAfter(60_000)).toBe(1);
    expect(getSaveStatus()).toBe("ok");
    expect(h.storage.stored).toEqual(Uint8Array.of(1));
    expect(h.events).toEqual(["db-updated", "save-status-changed", "save-status-changed"]);
    await advance(120_000);
    expect(h.storage.attempts).toHaveLength(6);

    // The delays start again from 5 s.
    h.storage.failWith = "disk full";
    await change(2);
    await advance(1000);
    expect(await attemptsAfter(5000)).toBe(1);
  });

  it("a change during a failure period cancels the pending retry and saves 1 s after the change", async () => {
    h.storage.failWith = "disk full";
    await change(1);
    await advance(1000); // first failure; the retry is due 5 s later, at 6000
    h.storage.failWith = null;
    await advance(3500);
    await change(2); // at 4500
    await advance(1000); // 5500: the new save
    expect(tags(h.storage.attempts)).toEqual([1, 2]);
    expect(getSaveStatus()).toBe("ok");
    await advance(120_000);
    expect(h.storage.attempts).toHaveLength(2);
  });

  it("a retry never fires in the middle of a burst of edits", async () => {
    h.storage.failWith = "disk full";
    await change(1);
    await advance(1000);
    // Edits every 900 ms past the retry's due time keep postponing the save.
    for (let tag = 2; tag <= 10; tag++) {
      await change(tag);
      await advance(900);
    }
    expect(h.storage.attempts).toHaveLength(1);
    await advance(100);
    expect(tags(h.storage.attempts)).toEqual([1, 10]);
  });

  it("runs one write at a time, in the order the images were taken", async () => {
    h.storage.hold = true;
    await change(1);
    await advance(1000);
    await change(2);
    await advance(1000);
    expect(tags(h.storage.attempts)).toEqual([1]);
    expect(h.fake.exports).toBe(2);

    h.storage.held[0]?.fail(new Error("slow disk gave up"));
    await advance(0);
    expect(tags(h.storage.attempts)).toEqual([1, 2]);
    h.storage.held[1]?.finish();
    await advance(0);
    expect(h.storage.maxActive).toBe(1);
    expect(h.storage.stored).toEqual(Uint8Array.of(2));
    // The failure of the first write was answered by the success of the second.
    expect(getSaveStatus()).toBe("ok");
  });

  it("flushSave during a running write with another change pending resolves after both are written", async () => {
    h.storage.hold = true;
    await change(1);
    await advance(1000);
    await change(2); // pending: its debounce has not run out

    let flushed = false;
    const flushing = flushSave().then(() => {
      flushed = true;
    });
    await advance(0);
    expect(h.fake.exports).toBe(2); // the pending image was taken at once
    h.storage.held[0]?.finish();
    await advance(0);
    expect(flushed).toBe(false);
    expect(tags(h.storage.attempts)).toEqual([1, 2]);
    h.storage.held[1]?.finish();
    await flushing;
    expect(h.storage.stored).toEqual(Uint8Array.of(2));
    await advance(5000);
    expect(h.storage.attempts).toHaveLength(2);
  });

  it("flushSave with a failing adapter ends after one attempt and leaves the retry scheduled", async () => {
    h.storage.failWith = "disk full";
    await change(1);
    await flushSave();
    expect(h.storage.attempts).toHaveLength(1);
    expect(getSaveStatus()).toBe("failed");
    await advance(5000);
    expect(h.storage.attempts).toHaveLength(2);
  });

  it("is busy while a save is due or a write runs, also while a failed one waits for its retry", async () => {
    expect(isSaveBusy()).toBe(false);
    h.storage.hold = true;
    await change(1);
    expect(isSaveBusy()).toBe(true); // the debounce runs
    await advance(1000);
    expect(tags(h.storage.attempts)).toEqual([1]);
    expect(isSaveBusy()).toBe(true); // the write runs
    h.storage.held[0]?.fail(new Error("disk full"));
    await advance(0);
    expect(getSaveStatus()).toBe("failed");
    expect(isSaveBusy()).toBe(true); // the retry is due
    await advance(5000);
    h.storage.held[1]?.finish();
    await advance(0);
    expect(getSaveStatus()).toBe("ok");
    expect(isSaveBusy()).toBe(false);
  });

  it("saveNow with nothing pending and status ok writes nothing", async () => {
    saveNow();
    await flushSave();
    expect(h.fake.exports).toBe(0);
    expect(h.storage.attempts).toEqual([]);
  });

  it("an export failure counts as a failed save and is retried", async () => {
    h.fake.exportError = { name: "SqliteError", message: "out of memory" };
    await change(1);
    await advance(1000);
    expect(getSaveStatus()).toBe("failed");
    expect(h.errors.map((args) => args[0])).toEqual(["[DB] Export failed:"]);
    expect(h.storage.attempts).toEqual([]);
    h.fake.exportError = null;
    await advance(5000);
    expect(tags(h.storage.attempts)).toEqual([1]);
    expect(getSaveStatus()).toBe("ok");
  });
});

describe("where nothing is stored", () => {
  it("without usable storage the status is disabled and stays so through saves and export failures", async () => {
    h.storage.available = false;
    await initializeDatabase();
    expect(getSaveStatus()).toBe("disabled");
    expect(h.events).toEqual(["save-status-changed"]);
    expect(h.infos.map((args) => args[0])).toContain(
      "[DB] Storage unavailable, starting fresh in memory",
    );
    expect(h.storage.reads).toBe(0);

    await change(1);
    await advance(1000);
    expect(h.fake.exports).toBe(1);
    expect(getSaveStatus()).toBe("disabled");

    h.fake.exportError = { name: "SqliteError", message: "out of memory" };
    await change(2);
    await advance(1000);
    expect(getSaveStatus()).toBe("disabled");
    h.fake.exportError = null;
    await change(3);
    await advance(1000);
    await advance(120_000);
    expect(h.fake.exports).toBe(3); // no retries
    expect(getSaveStatus()).toBe("disabled");
    expect(h.storage.attempts).toEqual([]);
    expect(h.events.filter((name) => name === "save-status-changed")).toHaveLength(1);
  });

  it("in the demo: no persistence request, no seed, no save or broadcast for changes; a quiet write exports and stores nothing", async () => {
    enterDemoMode();
    const channel = new BroadcastChannel("kwintar-db-sync");
    const received: unknown[] = [];
    channel.onmessage = (event) => received.push(event.data);
    try {
      await initializeDatabase();
      expect(h.storage.persistenceRequests).toBe(0);
      expect(h.storage.reads).toBe(0);
      expect(h.fetchMock).not.toHaveBeenCalled();
      expect(h.fake.calls).toEqual(["db.migrate", "db.ensureDefaultAccount"]);

      await change(1);
      expect(h.events).toEqual(["db-updated"]);
      await advance(5000);
      expect(h.fake.exports).toBe(0);

      expect(quietMutate((db) => db.summary())).toEqual({ assets: 0, accounts: 1 });
      // Nothing is ever stored here, so leaving loses nothing worth a question.
      expect(leaveAsks()).toBe(false);
      await advance(1000);
      expect(h.fake.exports).toBe(1);
      expect(h.storage.attempts).toEqual([]);
      expect(getSaveStatus()).toBe("ok");

      vi.useRealTimers();
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(received).toEqual([]);
    } finally {
      channel.close();
    }
  });
});
