// The price status on screen: the report and the NBP status, recomputed on every change, and
// the manual price refresh with the back-off countdown of the own price sources.
import { useCallback, useEffect, useRef, useState } from "react";
import type { NbpStatus, PriceStatusSummary, SourcelessAsset } from "../core";
import { listPriceSources } from "../core/source";
import {
  dbEvents,
  getQueryDb,
  isDatabaseInitialized,
  onBookkeepingChanged,
  onDataChanged,
} from "../lib/db";
import { HOSTS } from "../lib/hosts";
import type { FxRoute } from "../lib/settings/store";
import { isBrowserNetworkError } from "./price-status-texts";

export interface PriceStatusReport {
  summary: PriceStatusSummary;
  sourceNames: { id: string; name: string }[];
}

export interface NbpStatusReport {
  nbp: NbpStatus;
  fxSource: FxRoute;
}

const EMPTY_REPORT: PriceStatusReport = Object.freeze({
  summary: { overall: { kind: "ok", since: null }, sources: [], tickers: [] },
  sourceNames: [],
}) as PriceStatusReport;

const UNKNOWN_NBP: NbpStatusReport = Object.freeze({
  nbp: { state: "unknown", lastAt: null, networkError: false },
  fxSource: "direct",
}) as NbpStatusReport;

/** The report at `now`; the empty one before the database is open or when reading fails. */
export function readPriceStatus(now: number): PriceStatusReport {
  if (!isDatabaseInitialized()) return EMPTY_REPORT;
  try {
    return getQueryDb().readPriceStatusReport(now);
  } catch (error) {
    console.error("[PRICE-STATUS] Reading failed:", error);
    return EMPTY_REPORT;
  }
}

export function readNbpStatus(): NbpStatusReport {
  if (!isDatabaseInitialized()) return UNKNOWN_NBP;
  try {
    return getQueryDb().readNbpStatusReport(HOSTS.nbpApi);
  } catch (error) {
    console.error("[PRICE-STATUS] Reading NBP status failed:", error);
    return UNKNOWN_NBP;
  }
}

function sameContent(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

export interface PriceStatusView extends NbpStatusReport {
  summary: PriceStatusSummary;
  sourceNames: { id: string; name: string }[];
  now: number;
}

export function usePriceStatus({
  countdown = false,
}: { countdown?: boolean } = {}): PriceStatusView {
  const [state, setState] = useState(() => {
    const now = Date.now();
    return { report: readPriceStatus(now), now };
  });
  const [nbp, setNbp] = useState(readNbpStatus);

  useEffect(() => {
    const reloadNbp = () =>
      setNbp((previous) => {
        const next = readNbpStatus();
        return sameContent(previous, next) ? previous : next;
      });
    const reloadAll = () => {
      setState((previous) => {
        const now = Date.now();
        const report = readPriceStatus(now);
        return sameContent(previous.report, report) ? previous : { report, now };
      });
      reloadNbp();
    };
    const stop = onDataChanged(reloadAll);
    const stopBookkeeping = onBookkeepingChanged(reloadAll);
    dbEvents.addEventListener("network-log-updated", reloadNbp);
    return () => {
      stop();
      stopBookkeeping();
      dbEvents.removeEventListener("network-log-updated", reloadNbp);
    };
  }, []);

  const waiting =
    countdown &&
    state.report.summary.sources.some(
      (row) => row.nextAttemptAt !== null && row.nextAttemptAt > state.now,
    );
  useEffect(() => {
    if (!waiting) return;
    const timer = setInterval(
      () => setState((previous) => ({ ...previous, now: Date.now() })),
      1000,
    );
    return () => clearInterval(timer);
  }, [waiting]);

  const summary: PriceStatusSummary =
    nbp.nbp.state === "failed"
      ? { ...state.report.summary, overall: { kind: "problem" } }
      : state.report.summary;
  return {
    summary,
    sourceNames: state.report.sourceNames,
    now: state.now,
    nbp: nbp.nbp,
    fxSource: nbp.fxSource,
  };
}

export type RefreshOutcome =
  | { sourceId: string; name: string; outcome: "unchanged" | "fetched" }
  | {
      sourceId: string;
      name: string;
      outcome: "failed";
      error: string;
      network: boolean;
      nextAttemptAt: number;
    };

/** The smallest back-off still to run over all price sources; 0 without sources. */
export function earliestRetryRemainingMs(now: number): number {
  if (!isDatabaseInitialized()) return 0;
  try {
    return getQueryDb().priceSourceBackoff(now).earliestRemainingMs;
  } catch (error) {
    console.error("[PRICE-STATUS] Reading the back-off failed:", error);
    return 0;
  }
}

/** The ids of the sources whose back-off has run out: the forced refresh asks exactly these. */
export function sourcesReadyToRetry(now: number): Set<string> {
  if (!isDatabaseInitialized()) return new Set();
  return new Set(getQueryDb().priceSourceBackoff(now).readyToRetry);
}

/** Held assets of a priceable type that no route prices, sorted by ticker. */
export function listSourcelessAssets(): SourcelessAsset[] {
  return getQueryDb().sourcelessAssets();
}

/** What each source did during a refresh that started at `startedAt`. */
export function refreshOutcomes(startedAt: number): RefreshOutcome[] {
  return listPriceSources().map((source): RefreshOutcome => {
    const base = { sourceId: source.id, name: source.name };
    if (source.lastAttemptAt === null || source.lastAttemptAt < startedAt) {
      return { ...base, outcome: "unchanged" };
    }
    if (source.lastError === null) return { ...base, outcome: "fetched" };
    return {
      ...base,
      outcome: "failed",
      error: source.lastError,
      network: isBrowserNetworkError(source.lastError),
      nextAttemptAt: source.lastAttemptAt + source.minRefreshMinutes * 60_000,
    };
  });
}

export function usePriceRefresh(refresh: (options: { force: true }) => Promise<unknown>): {
  refreshPrices: () => Promise<void>;
  remainingMs: number;
  results: RefreshOutcome[] | null;
  dismiss: () => void;
} {
  const [remainingMs, setRemainingMs] = useState(() => earliestRetryRemainingMs(Date.now()));
  const [results, setResults] = useState<RefreshOutcome[] | null>(null);
  const refreshRef = useRef(refresh);
  useEffect(() => {
    refreshRef.current = refresh;
  }, [refresh]);

  const recompute = useCallback(() => setRemainingMs(earliestRetryRemainingMs(Date.now())), []);
  useEffect(() => {
    const stop = onDataChanged(recompute);
    const stopBookkeeping = onBookkeepingChanged(recompute);
    return () => {
      stop();
      stopBookkeeping();
    };
  }, [recompute]);
  useEffect(() => {
    if (remainingMs <= 0) return;
    const timer = setInterval(recompute, 1000);
    return () => clearInterval(timer);
  }, [remainingMs > 0, recompute]); // eslint-disable-line react-hooks/exhaustive-deps

  const refreshPrices = useCallback(async () => {
    const startedAt = Date.now();
    await refreshRef.current({ force: true });
    try {
      setResults(refreshOutcomes(startedAt));
    } catch (error) {
      console.error("[PRICE-STATUS] Reading the refresh results failed:", error);
    }
    recompute();
  }, [recompute]);

  const dismiss = useCallback(() => setResults(null), []);
  return { refreshPrices, remainingMs, results, dismiss };
}
