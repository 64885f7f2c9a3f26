// The tab lock against a small lock manager that keeps one exclusive lock and a queue of waiters.
import { afterEach, describe, expect, it, vi } from "vitest";
import { acquireTabLock } from "../src/lib/db/tab-lock";
import { FakeLocks } from "./fake-locks";

function useLocks(locks: FakeLocks | undefined): void {
  vi.stubGlobal("navigator", locks ? { locks } : {});
}

afterEach(() => vi.unstubAllGlobals());

describe("acquireTabLock", () => {
  it("takes a free lock at once, exclusively and only if free, without the blocked notice", async () => {
    const locks = new FakeLocks();
    useLocks(locks);
    const onBlocked = vi.fn();
    await acquireTabLock(onBlocked);
    expect(onBlocked).not.toHaveBeenCalled();
    expect(locks.requests).toEqual([
      { name: "kwintar-db", options: { mode: "exclusive", ifAvailable: true } },
    ]);
    expect(locks.holder).toBe("kwintar-db");
  });

  it("in a second page calls onBlocked once, then waits until the first page closes", async () => {
    const locks = new FakeLocks();
    locks.holder = "kwintar-db"; // the first page
    useLocks(locks);
    const onBlocked = vi.fn();
    let granted = false;
    const acquiring = acquireTabLock(onBlocked).then(() => (granted = true));
    await Promise.resolve();
    await Promise.resolve();
    expect(onBlocked).toHaveBeenCalledOnce();
    expect(granted).toBe(false);
    expect(locks.requests[1]).toEqual({ name: "kwintar-db", options: { mode: "exclusive" } });

    locks.closeHolder();
    await acquiring;
    expect(onBlocked).toHaveBeenCalledOnce();
    // The second page now holds it for its whole life.
    expect(locks.holder).toBe("kwintar-db");
  });

  it("resolves at once without a lock manager", async () => {
    useLocks(undefined);
    const onBlocked = vi.fn();
    await acquireTabLock(onBlocked);
    expect(onBlocked).not.toHaveBeenCalled();
  });

  it.each([
    ["the first request", 1],
    ["the waiting request", 2],
  ])("fails when %s fails", async (_, refused) => {
    const locks = new FakeLocks();
    locks.holder = "kwintar-db";
    locks.refuseRequest = refused;
    useLocks(locks);
    await expect(acquireTabLock(() => undefined)).rejects.toThrow("lock refused");
  });
});
