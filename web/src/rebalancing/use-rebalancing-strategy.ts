// The strategy store's hook: the active strategy, its targets, the availability and the target
// candidates, reloaded on every change of the data, with operations through the one write path.
import { useCallback, useEffect, useRef, useState } from "react";
import { UI_TEXTS } from "../lib/texts";
import type { StrategyRow, TargetCatalogEntry, TargetRow } from "../core";
import { getQueryDb, initializeDatabase, mutateDatabase, onDataChanged } from "../lib/db";

/** The key of a target on an account: the account id, "|" and the ticker. */
export function availabilityKey(accountId: string, ticker: string): string {
  return `${accountId}|${ticker}`;
}

export interface StrategyOperationResult {
  success: boolean;
  error?: string;
}

export interface UseRebalancingStrategy {
  strategy: StrategyRow | null;
  targets: TargetRow[];
  availability: Set<string>;
  catalog: TargetCatalogEntry[];
  loading: boolean;
  error: string | null;
  loadError: string | null;
  addTarget: (ticker: string) => Promise<StrategyOperationResult>;
  setTargetPct: (ticker: string, pct: string) => Promise<StrategyOperationResult>;
  moveTarget: (ticker: string, direction: "up" | "down") => Promise<StrategyOperationResult>;
  removeTarget: (ticker: string) => Promise<StrategyOperationResult>;
  setAvailable: (
    accountId: string,
    ticker: string,
    on: boolean,
  ) => Promise<StrategyOperationResult>;
  copyAvailability: (
    fromAccountId: string,
    toAccountId: string,
  ) => Promise<StrategyOperationResult>;
}

const ERRORS = UI_TEXTS.PL.ERRORS;

function messageOf(caught: unknown, fallback: string): string {
  return caught instanceof Error && caught.message ? caught.message : fallback;
}

// The core checks every argument (ticker, account id, percent) and refuses with the Polish message.
export function useRebalancingStrategy(): UseRebalancingStrategy {
  const [state, setState] = useState<{
    strategy: StrategyRow | null;
    targets: TargetRow[];
    availability: Set<string>;
    catalog: TargetCatalogEntry[];
  }>({ strategy: null, targets: [], availability: new Set(), catalog: [] });
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const mounted = useRef(true);

  const load = useCallback(async () => {
    try {
      await initializeDatabase();
      const settings = getQueryDb().readRebalancingSettings();
      if (!mounted.current) return;
      setState({
        strategy: settings.strategy,
        targets: settings.targets,
        availability: new Set(
          settings.availability.map((row) => availabilityKey(row.accountId, row.ticker)),
        ),
        catalog: settings.catalog,
      });
      setError(null);
      setLoadError(null);
    } catch (caught) {
      if (!mounted.current) return;
      const message = messageOf(caught, ERRORS.FETCH_REBALANCING);
      setError(message);
      setLoadError(message);
    } finally {
      if (mounted.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    const onChange = () => void load();
    onChange();
    const stop = onDataChanged(onChange);
    return () => {
      mounted.current = false;
      stop();
    };
  }, [load]);

  const operate = useCallback(
    async (
      write: (db: ReturnType<typeof getQueryDb>) => unknown,
      fallback: string,
    ): Promise<StrategyOperationResult> => {
      try {
        await mutateDatabase((db) => {
          write(db);
        });
        await load();
        return { success: true };
      } catch (caught) {
        const message = messageOf(caught, fallback);
        if (mounted.current) setError(message);
        return { success: false, error: message };
      }
    },
    [load],
  );

  return {
    ...state,
    loading,
    error,
    loadError,
    addTarget: useCallback(
      (ticker) => operate((db) => db.addStrategyTarget(ticker, Date.now()), ERRORS.ADD_TARGET),
      [operate],
    ),
    setTargetPct: useCallback(
      (ticker, pct) =>
        operate((db) => db.setStrategyTargetPct(ticker, pct, Date.now()), ERRORS.SET_TARGET),
      [operate],
    ),
    moveTarget: useCallback(
      (ticker, direction) =>
        operate((db) => db.moveStrategyTarget(ticker, direction, Date.now()), ERRORS.MOVE_TARGET),
      [operate],
    ),
    removeTarget: useCallback(
      (ticker) => operate((db) => db.removeStrategyTarget(ticker), ERRORS.REMOVE_TARGET),
      [operate],
    ),
    setAvailable: useCallback(
      (accountId, ticker, on) =>
        operate((db) => db.setTargetAvailability(accountId, ticker, on), ERRORS.SET_AVAILABILITY),
      [operate],
    ),
    copyAvailability: useCallback(
      (from, to) => operate((db) => db.copyTargetAvailability(from, to), ERRORS.COPY_AVAILABILITY),
      [operate],
    ),
  };
}
