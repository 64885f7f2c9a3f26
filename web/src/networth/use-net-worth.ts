// The net worth of the whole portfolio or one sub-portfolio, kept current: 500 ms after the last
// change notice, every 30 s while the page is visible and when the page comes back into view.
// One calculation runs at a time; every request that arrives meanwhile folds into one rerun.
import { useCallback, useEffect, useRef, useState } from "react";
import { UI_TEXTS } from "../lib/texts";
import type { MoneyAmount, NetWorthBreakdown, NetWorthCalculation, PriceAnswer } from "../core";
import { downloadedBondDataText } from "../market/bond-data-refresh";
import { loadPriceSources, MarketDataService } from "../market/market-data-service";
import { sourcesReadyToRetry } from "../market/price-status";
import {
  getQueryDb,
  initializeDatabase,
  isDatabaseInitialized,
  isDatabaseInitializing,
  localDateString,
  onDataChanged,
} from "../lib/db";
import { NetWorthEngine } from "./engine";
import { refetchStaleRates } from "./rate-refetch";

export const NET_WORTH_DEBOUNCE_MS = 500;
export const NET_WORTH_REFRESH_MS = 30_000;
const DB_OPEN_POLL_MS = 100;

export type NetWorthPriceOptions = { forceSources?: ReadonlySet<string> };
export type NetWorthPriceLookup = (
  ticker: string,
  options?: NetWorthPriceOptions,
) => Promise<PriceAnswer>;

let priceLookup: NetWorthPriceLookup | null = null;

/** Hands in another latest-price lookup (tests); null goes back to the market data service. */
export function setNetWorthPriceLookup(next: NetWorthPriceLookup | null): void {
  priceLookup = next;
}

function lookup(): NetWorthPriceLookup {
  return (
    priceLookup ??
    ((ticker, options) =>
      MarketDataService.getInstance().getLatestPrice(ticker, undefined, options))
  );
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

/** One ticker after another; a failed request is passed on as such, never thrown. */
async function askPrices(
  tickers: string[],
  options: NetWorthPriceOptions | undefined,
): Promise<Record<string, PriceAnswer>> {
  const ask = lookup();
  const answers: Record<string, PriceAnswer> = {};
  for (const ticker of tickers) {
    try {
      answers[ticker] = await ask(ticker, options);
    } catch (error) {
      answers[ticker] = { error: messageOf(error) || String(error) };
    }
  }
  return answers;
}

async function openDatabase(): Promise<void> {
  if (isDatabaseInitializing()) {
    console.info("[NETWORTH] Database is currently initializing, waiting...");
    while (isDatabaseInitializing()) {
      await new Promise((resolve) => setTimeout(resolve, DB_OPEN_POLL_MS));
    }
  }
  if (!isDatabaseInitialized()) {
    console.info("[NETWORTH] Database not initialized, initializing...");
    await initializeDatabase();
  }
}

export interface UseNetWorth {
  totalNetWorth: MoneyAmount;
  totalAssets: MoneyAmount;
  totalLiabilities: MoneyAmount;
  totalCash: MoneyAmount;
  breakdown: NetWorthBreakdown | null;
  loading: boolean;
  error: string | null;
  /** Resolves when the run it started or joined has finished. */
  refresh: (options?: { force?: boolean }) => Promise<void>;
  engine: NetWorthEngine;
  /** The price answers the shown breakdown was calculated with; null until one is shown. */
  prices: Readonly<Record<string, PriceAnswer>> | null;
  selectedSubPortfolioId: string | null;
  staleCurrencies: ReadonlySet<string>;
  priceSources: { id: string; name: string }[];
}

interface PendingRerun {
  promise: Promise<void>;
  resolve: () => void;
  force: boolean;
}

export function useNetWorth(subPortfolioId: string | null): UseNetWorth {
  const [engine] = useState(() => new NetWorthEngine("PLN"));
  const [breakdown, setBreakdown] = useState<NetWorthBreakdown | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [staleCurrencies, setStaleCurrencies] = useState<ReadonlySet<string>>(() => new Set());
  const [priceSources, setPriceSources] = useState<{ id: string; name: string }[]>([]);
  const [prices, setPrices] = useState<Readonly<Record<string, PriceAnswer>> | null>(null);
  const currentScope = useRef(subPortfolioId);
  const shown = useRef(false);
  const running = useRef(false);
  const pending = useRef<PendingRerun | null>(null);
  const mounted = useRef(true);

  const calculate = useCallback(
    async (force: boolean) => {
      const scope = currentScope.current;
      // An outcome for a scope that has been left meanwhile is dropped.
      const current = () => mounted.current && currentScope.current === scope;
      const { ERRORS } = UI_TEXTS.PL;
      if (!shown.current) setLoading(true);
      setError(null);
      try {
        await openDatabase();
        const db = getQueryDb();
        const tickers = db.netWorthPriceRequests(scope);
        const options = force ? { forceSources: sourcesReadyToRetry(Date.now()) } : undefined;
        const prices = await askPrices(tickers, options);
        let result: NetWorthCalculation;
        try {
          result = db.calculateNetWorth({
            subPortfolioId: scope,
            today: localDateString(),
            now: Date.now(),
            prices,
            storedFileText: downloadedBondDataText(),
          });
        } catch (failure) {
          console.error("Engine calculation failed:", failure);
          if (current()) {
            setError(ERRORS.ENGINE_FAILED + (messageOf(failure) || ERRORS.UNKNOWN));
            setBreakdown(null);
          }
          return;
        }
        engine.remember(result);
        const { isValid, errors } = result.validation;
        if (!isValid) {
          console.error("Net worth calculation validation failed:", errors);
          if (current()) {
            setError(ERRORS.VALIDATION_FAILED + errors.join(", "));
            setPrices(prices);
            setBreakdown(result.breakdown);
          }
          return;
        }
        // Fired without waiting: a fetched rate is cached, and that write brings the next run.
        refetchStaleRates(result.staleCurrencies);
        if (!current()) return;
        setStaleCurrencies(new Set(result.staleCurrencies));
        setPriceSources(loadPriceSources().sources.map(({ id, name }) => ({ id, name })));
        shown.current = true;
        setPrices(prices);
        setBreakdown(result.breakdown);
        setError(null);
      } catch (failure) {
        console.error("Failed to calculate net worth:", failure);
        if (current()) {
          setError(messageOf(failure) || ERRORS.CALC_NET_WORTH);
          setBreakdown(null);
        }
      } finally {
        if (current()) setLoading(false);
      }
    },
    [engine],
  );

  const refresh = useCallback(
    (options?: { force?: boolean }): Promise<void> => {
      const force = options?.force === true;
      if (running.current) {
        if (!shown.current) setLoading(true);
        if (pending.current) {
          if (force) pending.current.force = true;
        } else {
          let resolve: () => void = () => undefined;
          const promise = new Promise<void>((done) => {
            resolve = done;
          });
          pending.current = { promise, resolve, force };
        }
        return pending.current.promise;
      }
      running.current = true;
      return (async () => {
        try {
          await calculate(force).catch((failure: unknown) => {
            console.error("[NETWORTH] Unexpected fetch failure:", failure);
          });
          while (pending.current) {
            const rerun = pending.current;
            pending.current = null;
            await calculate(rerun.force).catch((failure: unknown) => {
              console.error("[NETWORTH] Unexpected fetch failure:", failure);
            });
            rerun.resolve();
          }
        } finally {
          running.current = false;
        }
      })();
    },
    [calculate],
  );

  // Start, and every change of scope: nothing is shown for the new scope yet.
  useEffect(() => {
    currentScope.current = subPortfolioId;
    shown.current = false;
    void refresh();
  }, [subPortfolioId, refresh]);

  useEffect(() => {
    mounted.current = true;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const onChange = () => {
      console.info("[NETWORTH] Database update detected, debouncing refresh...");
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        void refresh();
      }, NET_WORTH_DEBOUNCE_MS);
    };
    const stop = onDataChanged(onChange);
    const interval = setInterval(() => {
      if (document.visibilityState !== "hidden") void refresh();
    }, NET_WORTH_REFRESH_MS);
    const onVisibility = () => {
      if (document.visibilityState === "visible") void refresh();
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      mounted.current = false;
      stop();
      if (timer !== null) clearTimeout(timer);
      clearInterval(interval);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [refresh]);

  const zero = engine.zero();
  return {
    totalNetWorth: breakdown?.totalNetWorth ?? zero,
    totalAssets: breakdown?.totalAssets ?? zero,
    totalLiabilities: breakdown?.totalLiabilities ?? zero,
    totalCash: breakdown?.totalCash ?? zero,
    breakdown,
    loading,
    error,
    refresh,
    engine,
    prices,
    selectedSubPortfolioId: subPortfolioId,
    staleCurrencies,
    priceSources,
  };
}
