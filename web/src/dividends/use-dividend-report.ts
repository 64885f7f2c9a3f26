// The dividend report of the chosen scope, recomputed 500 ms after the last change notice.
import { useEffect, useState } from "react";
import { UI_TEXTS } from "../lib/texts";
import type { DividendReport } from "../core";
import { getQueryDb, initializeDatabase, localDateString, onDataChanged } from "../lib/db";
import { HistorySyncService } from "../market/history-sync";

export const DIVIDEND_RELOAD_DEBOUNCE_MS = 500;

export interface UseDividendReport {
  report: DividendReport | null;
  loading: boolean;
  error: string | null;
}

/**
 * Computes at start and on a change of scope (which clears the report at once), and 500 ms after
 * the last "db-updated", sync message or return of the page to view. A result or failure of a
 * computation whose scope has been left meanwhile is dropped.
 */
export function useDividendReport(subPortfolioId: string | null): UseDividendReport {
  const [state, setState] = useState<UseDividendReport>({
    report: null,
    loading: true,
    error: null,
  });
  // A change of scope clears the report at once, during the render that brings it.
  const [shownScope, setShownScope] = useState(subPortfolioId);
  if (shownScope !== subPortfolioId) {
    setShownScope(subPortfolioId);
    setState({ report: null, loading: true, error: null });
  }

  useEffect(() => {
    // Cleared when the scope is left, so a late result of the old scope is dropped.
    let alive = true;
    const compute = async () => {
      try {
        await initializeDatabase();
        // The sync stores the rates the report needs; its writes bring a recomputation.
        void HistorySyncService.getInstance()
          .ensureHistory()
          .catch(() => undefined);
        const report = getQueryDb().buildDividendReport(
          subPortfolioId,
          localDateString(),
          -new Date().getTimezoneOffset(),
        );
        if (!alive) return;
        setState({ report, loading: false, error: null });
      } catch (error) {
        if (!alive) return;
        console.error("[DIVIDENDS] Calculation failed:", error);
        const message =
          error instanceof Error && error.message
            ? error.message
            : UI_TEXTS.PL.ERRORS.CALC_DIVIDENDS;
        setState((prev) => ({ ...prev, loading: false, error: message }));
      }
    };

    const computeNow = () => void compute();
    computeNow();

    let timer: ReturnType<typeof setTimeout> | null = null;
    const schedule = () => {
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        void compute();
      }, DIVIDEND_RELOAD_DEBOUNCE_MS);
    };
    const onVisibility = () => {
      if (document.visibilityState === "visible") schedule();
    };
    const stop = onDataChanged(schedule);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      alive = false;
      stop();
      document.removeEventListener("visibilitychange", onVisibility);
      if (timer !== null) clearTimeout(timer);
    };
  }, [subPortfolioId]);

  return state;
}
