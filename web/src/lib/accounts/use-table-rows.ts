// The list state shared by the data hooks: load once, then again on every change of the data.
import { useCallback, useEffect, useRef, useState } from "react";
import { initializeDatabase, onDataChanged } from "../db";

export interface TableRows<T> {
  rows: T[];
  loading: boolean;
  error: string | null;
  setError: (error: string | null) => void;
  reload: () => Promise<void>;
}

/**
 * Reads the rows when first used, on every "db-updated" of this page and on every such message
 * of another tab. A failed read keeps the rows it had and sets `error`; `loading` ends either way.
 */
export function useTableRows<T>(read: () => T[], loadFailure: string): TableRows<T> {
  const [rows, setRows] = useState<T[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);

  const reload = useCallback(async () => {
    try {
      await initializeDatabase();
      const fresh = read();
      if (!mounted.current) return;
      setRows(fresh);
      setError(null);
    } catch (failure) {
      if (!mounted.current) return;
      setError(failure instanceof Error && failure.message ? failure.message : loadFailure);
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, [read, loadFailure]);

  useEffect(() => {
    mounted.current = true;
    const onChange = () => void reload();
    onChange();
    const stop = onDataChanged(onChange);
    return () => {
      mounted.current = false;
      stop();
    };
  }, [reload]);

  return { rows, loading, error, setError, reload };
}
