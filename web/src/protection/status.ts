// Password protection as the application shell sees it: the status hook, the auto-lock watch and the lock action.
import { useEffect, useState } from "react";
import { dbEvents, onDataChanged } from "../lib/db/events";
import {
  getProtectionStatus,
  lockSession as lockDatabaseSession,
  type ProtectionStatus as FullStatus,
} from "../lib/db/protection";
import { getAutoLockMinutes } from "../lib/settings/store";

export interface ProtectionStatus {
  enabled: boolean;
  available: boolean;
}

function readStatus(): ProtectionStatus {
  const { enabled, available }: FullStatus = getProtectionStatus();
  return { enabled, available };
}

/** {enabled, available}, read when the screen opens and after every change of protection. */
export function useProtectionStatus(): ProtectionStatus {
  const [status, setStatus] = useState(readStatus);
  useEffect(() => {
    const reread = () =>
      setStatus((previous) => {
        const next = readStatus();
        return next.enabled === previous.enabled && next.available === previous.available
          ? previous
          : next;
      });
    reread();
    dbEvents.addEventListener("protection-changed", reread);
    return () => dbEvents.removeEventListener("protection-changed", reread);
  }, []);
  return status;
}

export const AUTO_LOCK_ACTIVITY_EVENTS = [
  "pointermove",
  "pointerdown",
  "keydown",
  "wheel",
  "scroll",
  "touchstart",
] as const;
export const AUTO_LOCK_CHECK_MS = 5000;
const DEFAULT_AUTO_LOCK_MINUTES = 15;

function readTimeoutMs(): number {
  try {
    return getAutoLockMinutes() * 60_000;
  } catch {
    return DEFAULT_AUTO_LOCK_MINUTES * 60_000;
  }
}

/** Starts the idle watch; returns the function that stops it. */
export function startAutoLockWatch(lock: () => unknown = lockSession): () => void {
  let timeoutMs = readTimeoutMs();
  let lastActivity = Date.now();
  const onActivity = () => {
    lastActivity = Date.now();
  };
  const check = () => {
    if (Date.now() - lastActivity >= timeoutMs) void lock();
  };
  const onVisible = () => {
    if (document.visibilityState === "visible") check();
  };
  const options = { capture: true, passive: true } as const;
  for (const name of AUTO_LOCK_ACTIVITY_EVENTS) window.addEventListener(name, onActivity, options);
  document.addEventListener("visibilitychange", onVisible);
  // Shown again from the history cache: timers may have slept meanwhile.
  window.addEventListener("pageshow", check);
  const stopData = onDataChanged(() => {
    timeoutMs = readTimeoutMs();
  });
  const interval = setInterval(check, AUTO_LOCK_CHECK_MS);
  return () => {
    clearInterval(interval);
    stopData();
    for (const name of AUTO_LOCK_ACTIVITY_EVENTS) {
      window.removeEventListener(name, onActivity, options);
    }
    document.removeEventListener("visibilitychange", onVisible);
    window.removeEventListener("pageshow", check);
  };
}

/** Locks after the chosen idle time, exactly while protection is on. */
export function useAutoLock(): void {
  const { enabled } = useProtectionStatus();
  useEffect(() => (enabled ? startAutoLockWatch() : undefined), [enabled]);
}

/** Waits for the pending save and reloads into the unlock screen; never over unsaved changes. */
export function lockSession(): Promise<void> {
  return lockDatabaseSession();
}
