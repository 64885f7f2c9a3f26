// The idle watch: locks after the chosen minutes without input, checks every five seconds, and any input starts the count again.
import { afterEach, beforeEach, expect, it, vi } from "vitest";

let minutes = 1;
vi.mock("../src/lib/settings/store", () => ({ getAutoLockMinutes: () => minutes }));
const { startAutoLockWatch } = await import("../src/protection/status");
const { fireDbEvent } = await import("../src/lib/db/events");

let stop: () => void = () => undefined;

beforeEach(() => {
  vi.useFakeTimers();
  minutes = 1;
});

afterEach(() => {
  stop();
  vi.useRealTimers();
});

it("locks at the first check after one idle minute, and input postpones it", async () => {
  const lock = vi.fn();
  stop = startAutoLockWatch(lock);
  await vi.advanceTimersByTimeAsync(30_000);
  window.dispatchEvent(new Event("pointermove"));
  await vi.advanceTimersByTimeAsync(55_000);
  expect(lock).not.toHaveBeenCalled();
  await vi.advanceTimersByTimeAsync(5_000);
  expect(lock).toHaveBeenCalled();
});

it("takes a changed setting into the running watch after the change is announced", async () => {
  minutes = 15;
  const lock = vi.fn();
  stop = startAutoLockWatch(lock);
  await vi.advanceTimersByTimeAsync(120_000);
  expect(lock).not.toHaveBeenCalled();
  minutes = 1;
  fireDbEvent("db-updated");
  await vi.advanceTimersByTimeAsync(5_000);
  expect(lock).toHaveBeenCalled();
});

it("checks again when the page becomes visible, and stops when told", async () => {
  const lock = vi.fn();
  stop = startAutoLockWatch(lock);
  vi.setSystemTime(Date.now() + 61_000);
  document.dispatchEvent(new Event("visibilitychange"));
  expect(lock).toHaveBeenCalledTimes(1);
  stop();
  await vi.advanceTimersByTimeAsync(60_000);
  expect(lock).toHaveBeenCalledTimes(1);
});
