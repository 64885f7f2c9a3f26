// The cash ledger's rows for one account or all, reloaded 50 ms after the last change notice,
// and the negative-balance check of a proposed edit or delete.
import { useCallback, useEffect, useRef, useState } from "react";
import type { CashLedgerRow, NegativeBalance, ProposedCashChange } from "../core";
import { getQueryDb, initializeDatabase, onDataChanged } from "../lib/db";

export const CASH_LEDGER_RELOAD_MS = 50;

export interface UseCashLedger {
  rows: CashLedgerRow[];
  loading: boolean;
  error: string | null;
  /** The lowest negative end-of-day balance the change would leave, or null. */
  checkNegative: (change: ProposedCashChange) => NegativeBalance | null;
}

export function useCashLedger(accountId: string | null): UseCashLedger {
  const [rows, setRows] = useState<CashLedgerRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // The account of the newest load; an older load's outcome is dropped.
  const current = useRef(accountId);
  // A change of account empties the rows and shows loading at once, in the same render.
  const [shownFor, setShownFor] = useState(accountId);
  if (shownFor !== accountId) {
    setShownFor(accountId);
    setRows([]);
    setLoading(true);
  }

  const load = useCallback(async (forAccount: string | null) => {
    try {
      await initializeDatabase();
      const fresh = getQueryDb().cashLedgerRows(forAccount);
      if (current.current !== forAccount) return;
      setRows(fresh);
      setError(null);
    } catch (failure) {
      if (current.current !== forAccount) return;
      console.error("[CASH_LEDGER] Load failed:", failure);
      setRows([]);
      setError(
        failure instanceof Error && failure.message
          ? failure.message
          : "Nie udało się wczytać operacji",
      );
    } finally {
      if (current.current === forAccount) setLoading(false);
    }
  }, []);

  useEffect(() => {
    let live = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    current.current = accountId;
    const run = () => {
      if (live) void load(accountId);
    };
    run();
    const stop = onDataChanged(() => {
      clearTimeout(timer);
      timer = setTimeout(run, CASH_LEDGER_RELOAD_MS);
    });
    return () => {
      live = false;
      clearTimeout(timer);
      stop();
    };
  }, [accountId, load]);

  const checkNegative = useCallback(
    (change: ProposedCashChange) => getQueryDb().cashNegativeCheck(change),
    [],
  );

  return { rows, loading, error, checkNegative };
}
