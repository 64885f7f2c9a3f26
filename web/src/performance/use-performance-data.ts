// The dashboard's performance data for a scope and period: one computation at a time (with at
// most one more when asked during a run), 500 ms after the last change notice, and results of a
// scope or period the user has left are dropped.
import { useEffect, useLayoutEffect, useState } from "react";
import { UI_TEXTS } from "../lib/texts";
import type {
  ContributionsRecord,
  DataStatus,
  PerformanceBenchmark,
  PriceAgeQuality,
  PriceGap,
  ReturnsPeriod,
  ReturnsRecord,
} from "../core";
import {
  initializeDatabase,
  isDatabaseInitialized,
  isDatabaseInitializing,
  localDateString,
  onDataChanged,
} from "../lib/db";
import { downloadedBondDataText } from "../market/bond-data-refresh";
import { HistorySyncService } from "../market/history-sync";
import { runPerformance } from "./runner";

export const PERFORMANCE_RELOAD_DEBOUNCE_MS = 500;
/** Steps of the wait for a database that is still opening. */
export const DATABASE_WAIT_STEP_MS = 100;

const GREEN: DataStatus = Object.freeze({ level: "green", items: [] }) as DataStatus;

export interface PerformanceDataState {
  result: ReturnsRecord | null;
  /** True while a computation runs and nothing has been shown for this scope and period. */
  loading: boolean;
  error: string | null;
  status: DataStatus;
  benchmark: PerformanceBenchmark | null;
  sourceless: string[];
  contributions: ContributionsRecord | null;
  contributionsQuality: PriceAgeQuality | null;
  contributionsGaps: PriceGap[];
}

export interface UsePerformanceData extends PerformanceDataState {
  /** The user chose to see this scope's and period's returns although they are "hidden". */
  forced: boolean;
  forceShow: () => void;
  contributionsForced: boolean;
  forceShowContributions: () => void;
}

const INITIAL: PerformanceDataState = {
  result: null,
  loading: true,
  error: null,
  status: GREEN,
  benchmark: null,
  sourceless: [],
  contributions: null,
  contributionsQuality: null,
  contributionsGaps: [],
};

interface Target {
  subPortfolioId: string | null;
  period: ReturnsPeriod;
}

type Update = (change: (prev: PerformanceDataState) => PerformanceDataState) => void;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Single flight with one rerun over the computation of the current target. */
class PerformanceFlight {
  target: Target;
  /** Results were stored for the current target. */
  shown = false;
  disposed = false;
  private inFlight: Promise<void> | null = null;
  private rerun = false;
  private waiting: { promise: Promise<void>; resolve: () => void } | null = null;

  constructor(
    target: Target,
    private readonly update: Update,
  ) {
    this.target = target;
  }

  /** Makes the target current; results of any other target are dropped from now on. */
  retarget(target: Target): void {
    if (
      target.subPortfolioId === this.target.subPortfolioId &&
      target.period === this.target.period
    )
      return;
    this.target = target;
    this.shown = false;
  }

  attach(): void {
    this.disposed = false;
  }

  /** The hook is gone: nothing more is stored and no rerun starts. */
  detach(): void {
    this.disposed = true;
  }

  /** Asks for a computation; during a run, the run is repeated once when it ends. */
  request(): Promise<void> {
    if (this.inFlight) {
      this.rerun = true;
      if (!this.shown) this.update((prev) => (prev.loading ? prev : { ...prev, loading: true }));
      if (!this.waiting) {
        let resolve = () => {};
        const promise = new Promise<void>((done) => {
          resolve = done;
        });
        this.waiting = { promise, resolve };
      }
      return this.waiting.promise;
    }
    const run = this.runUntilSettled().finally(() => {
      this.inFlight = null;
    });
    this.inFlight = run;
    return run;
  }

  private async runUntilSettled(): Promise<void> {
    do {
      this.rerun = false;
      try {
        await this.computeOnce();
      } catch (error) {
        console.error("[PERFORMANCE] Unexpected fetch failure:", error);
      }
    } while (this.rerun && !this.disposed);
    const waiting = this.waiting;
    this.waiting = null;
    waiting?.resolve();
  }

  private async computeOnce(): Promise<void> {
    const target = this.target;
    const current = () => !this.disposed && this.target === target;
    try {
      while (isDatabaseInitializing()) await sleep(DATABASE_WAIT_STEP_MS);
      if (!isDatabaseInitialized()) await initializeDatabase();
      // The sync runs in the background; its writes bring a later computation.
      void HistorySyncService.getInstance()
        .ensureHistory()
        .catch(() => undefined);
      const data = await runPerformance({
        subPortfolioId: target.subPortfolioId,
        period: target.period,
        today: localDateString(),
        now: Date.now(),
        storedFileText: downloadedBondDataText(),
      });
      if (!current()) return;
      this.shown = true;
      this.update(() => ({
        result: data.result,
        loading: false,
        error: null,
        status: data.status,
        benchmark: data.benchmark,
        sourceless: data.sourceless,
        contributions: data.contributions,
        contributionsQuality: data.contributionsQuality,
        contributionsGaps: data.contributionsGaps,
      }));
    } catch (error) {
      if (!current()) return;
      console.error("[PERFORMANCE] Calculation failed:", error);
      const message =
        error instanceof Error && error.message
          ? error.message
          : UI_TEXTS.PL.ERRORS.CALC_PERFORMANCE;
      this.update(() => ({ ...INITIAL, loading: false, error: message }));
    }
  }
}

/**
 * The returns of the whole portfolio (null) or one sub-portfolio over the period, with the
 * benchmark, the contributions and the data status. Computed at start and on every change of
 * scope or period, and 500 ms after the last "db-updated", sync message or return of the page
 * to view.
 */
export function usePerformanceData(
  subPortfolioId: string | null,
  period: ReturnsPeriod,
): UsePerformanceData {
  const [state, setState] = useState<PerformanceDataState>(INITIAL);
  const [flight] = useState(() => new PerformanceFlight({ subPortfolioId, period }, setState));
  const [shown, setShown] = useState<Target>({ subPortfolioId, period });
  const [forcedKey, setForcedKey] = useState<string | null>(null);
  const [contributionsForcedKey, setContributionsForcedKey] = useState<string | null>(null);

  // A change of scope or period clears the returns at once, during the render that brings it;
  // the contributions belong to the scope and stay while only the period changes.
  if (shown.subPortfolioId !== subPortfolioId || shown.period !== period) {
    const scopeChanged = shown.subPortfolioId !== subPortfolioId;
    setShown({ subPortfolioId, period });
    setForcedKey(null);
    setState((prev) => ({
      ...prev,
      result: null,
      benchmark: null,
      loading: true,
      ...(scopeChanged
        ? { contributions: null, contributionsQuality: null, contributionsGaps: [] }
        : {}),
    }));
  }

  // Before any later task can finish a run, so a result of the left target is dropped.
  useLayoutEffect(() => {
    flight.retarget({ subPortfolioId, period });
    void flight.request();
  }, [flight, subPortfolioId, period]);

  useEffect(() => {
    flight.attach();
    let timer: ReturnType<typeof setTimeout> | null = null;
    const schedule = () => {
      if (timer !== null) clearTimeout(timer);
      timer = setTimeout(() => {
        timer = null;
        void flight.request();
      }, PERFORMANCE_RELOAD_DEBOUNCE_MS);
    };
    const onVisibility = () => {
      if (document.visibilityState === "visible") schedule();
    };
    const stop = onDataChanged(schedule);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      flight.detach();
      stop();
      document.removeEventListener("visibilitychange", onVisibility);
      if (timer !== null) clearTimeout(timer);
    };
  }, [flight]);

  const returnsKey = `${subPortfolioId ?? ""}|${period}`;
  const scopeKey = subPortfolioId ?? "";
  return {
    ...state,
    forced: forcedKey === returnsKey,
    forceShow: () => setForcedKey(returnsKey),
    contributionsForced: contributionsForcedKey === scopeKey,
    forceShowContributions: () => setContributionsForcedKey(scopeKey),
  };
}
