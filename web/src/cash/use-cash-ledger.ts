// The cash ledger's rows for one account or all, reloaded 50 ms after the last change notice,
// and the negative-balance check of a proposed edit or delete.
import { useCallback } from "react";
import type { CashLedgerRow, NegativeBalance, ProposedCashChange } from "../core";
import { getQueryDb } from "../lib/db";
import { useCoreQuery } from "../lib/use-core-query";

export const CASH_LEDGER_RELOAD_MS = 50;

export interface UseCashLedger {
  rows: CashLedgerRow[];
  loading: boolean;
  error: string | null;
  /** The lowest negative end-of-day balance the change would leave, or null. */
  checkNegative: (change: ProposedCashChange) => NegativeBalance | null;
}

const NO_ROWS: CashLedgerRow[] = [];

export function useCashLedger(accountId: string | null): UseCashLedger {
  const read = useCallback(() => getQueryDb().cashLedgerRows(accountId), [accountId]);
  // A change of account empties the rows and shows loading at once, in the same render; a failed
  // read empties them too.
  const ledger = useCoreQuery(read, {
    initial: NO_ROWS,
    failure: "Nie udało się wczytać operacji",
    key: accountId,
    emptyOnError: true,
    delayMs: CASH_LEDGER_RELOAD_MS,
    logAs: "[CASH_LEDGER] Load failed:",
  });

  const checkNegative = useCallback(
    (change: ProposedCashChange) => getQueryDb().cashNegativeCheck(change),
    [],
  );

  return { rows: ledger.data, loading: ledger.loading, error: ledger.error, checkNegative };
}
