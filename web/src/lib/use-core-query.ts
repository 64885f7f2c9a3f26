// A read of the database that a screen keeps current: read once when first used, again on every
// change notice of this page or another tab, and only the newest read's answer is shown.
import { useCallback, useEffect, useRef, useState } from "react";
import { initializeDatabase, onDataChanged } from "./db";

export interface CoreQueryOptions<T> {
  /** What is shown before the first answer (and after a change of `key`). */
  initial: T;
  /** The error text of a failure that brings no message of its own. */
  failure: string;
  /**
   * What the read is about (an account, say). A change of key shows `initial` and loading in the
   * same render, and an answer about an earlier key is never shown.
   */
  key?: unknown;
  /** A failed read keeps what was shown unless this says to show `initial` again. */
  emptyOnError?: boolean;
  /** Reads again this long after the last change notice of a burst, not at each one. */
  delayMs?: number;
  /** Off: nothing is read and nothing is listened to; `initial` stays. */
  enabled?: boolean;
  /** Prefix of the console record of a failure; none without it. */
  logAs?: string;
}

export interface CoreQuery<T> {
  data: T;
  /** From the first render until the first read ends (and again after a change of `key`). */
  loading: boolean;
  /** The last read's failure; cleared by a read that succeeds. */
  error: string | null;
  setError: (error: string | null) => void;
  /** Reads now; resolves when the answer is shown or dropped, never rejects. */
  reload: () => Promise<void>;
}

/**
 * Reads `read()` once the database is open. A new `read` (a new identity) reads again at once, so
 * callers keep it stable with `useCallback` over what it depends on.
 */
export function useCoreQuery<T>(read: () => T, options: CoreQueryOptions<T>): CoreQuery<T> {
  const {
    initial,
    failure,
    key,
    emptyOnError = false,
    delayMs = 0,
    enabled = true,
    logAs,
  } = options;
  const [data, setData] = useState<T>(initial);
  const [empty] = useState<T>(initial);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // Answers are shown only while the hook listens, and only the newest read's.
  const listening = useRef(false);
  const newest = useRef(0);

  const [shownKey, setShownKey] = useState(key);
  if (!Object.is(shownKey, key)) {
    setShownKey(key);
    setData(initial);
    setLoading(true);
  }

  const reload = useCallback(async () => {
    const ticket = ++newest.current;
    const current = () => listening.current && newest.current === ticket;
    try {
      await initializeDatabase();
      const fresh = read();
      if (!current()) return;
      setData(fresh);
      setError(null);
    } catch (caught) {
      if (!current()) return;
      if (logAs) console.error(logAs, caught);
      if (emptyOnError) setData(empty);
      setError(caught instanceof Error && caught.message ? caught.message : failure);
    } finally {
      if (current()) setLoading(false);
    }
  }, [read, failure, emptyOnError, empty, logAs]);

  useEffect(() => {
    if (!enabled) return;
    listening.current = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // The state is set only once the database has answered, never within the effect itself.
    const run = () => void reload();
    run();
    const stop = onDataChanged(() => {
      if (delayMs <= 0) {
        run();
        return;
      }
      clearTimeout(timer);
      timer = setTimeout(run, delayMs);
    });
    return () => {
      // Whatever is still on its way is dropped.
      listening.current = false;
      clearTimeout(timer);
      stop();
    };
  }, [reload, delayMs, enabled]);

  return { data, loading, error, setError, reload };
}
