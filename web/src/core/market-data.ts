// Typed commands of NBP rates, rates on or before a day, the history sync and the bond-data check.
// Rates are decimal texts (PLN per unit); dates are "YYYY-MM-DD".
import { runCommand } from "./run";

export interface NbpRate {
  date: string;
  mid: string;
}

export interface CurrentRatePlan {
  key: string;
  cached: string | null;
  attempts: { date: string; path: string }[];
}

export interface RangeSlice {
  from: string;
  to: string;
  path: string;
}

export interface RateOnDate {
  rate: string;
  date: string;
}

export type RatePlan =
  { answer: RateOnDate } | { fetch: { currency: string; from: string; to: string } };

export interface SyncRowState {
  seriesKey: string;
  coveredFrom: string | null;
  coveredTo: string | null;
  lastAttemptAt: number | null;
  lastError: string | null;
}

/** A needed history series as the sync reports it. */
export interface SeriesSyncState {
  seriesKey: string;
  role: "portfolio" | "benchmark";
  currency: string;
  neededFrom: string;
  neededTo: string;
  row: SyncRowState | null;
  gaps: { from: string; to: string }[];
  /** shouldSyncSeries: something is missing and no failure of the last 15 minutes holds it back. */
  due: boolean;
  /** Price series ("PX:") only: the asset, its known price currency and its own source. */
  ticker?: string;
  currencyHint?: string | null;
  route?: { sourceId: string; sourceTicker: string };
}

export function nbpCurrentRatePlan(currency: string, now: number): CurrentRatePlan {
  return runCommand("nbp.currentRatePlan", { currency, now });
}

export function nbpReadDayRate(body: string): string {
  return runCommand("nbp.readDayRate", { body });
}

export function nbpCacheRate(currency: string, rate: string, now: number): void {
  runCommand("nbp.cacheRate", { currency, rate, now });
}

export function nbpRangePlan(currency: string, from: string, to: string): RangeSlice[] {
  return runCommand("nbp.rangePlan", { currency, from, to });
}

/** The rates of a range answer whose dates are before `cut` (completed days). */
export function nbpReadRange(body: string, cut: string): NbpRate[] {
  return runCommand("nbp.readRange", { body, cut });
}

export function nbpClearCache(): void {
  runCommand("nbp.clearCache");
}

export function nbpCacheStatus(now: number): {
  totalCached: number;
  fxRates: { ticker: string; rate: string; timestamp: number; age: number }[];
} {
  return runCommand("nbp.cacheStatus", { now });
}

export function fxRateOnOrBefore(currency: string, date: string, earlierToday: string): RatePlan {
  return runCommand("fx.rateOnOrBefore", { currency, date, earlierToday });
}

export function fxStoreFetchedRates(currency: string, date: string, rates: NbpRate[]): RateOnDate {
  return runCommand("fx.storeFetchedRates", { currency, date, rates });
}

export function fxCurrentRatePlan(
  currency: string,
): { rate: string } | { fetchCurrency: string; minorUnit: boolean } {
  return runCommand("fx.currentRatePlan", { currency });
}

/** The current rate from the fetched major rate, else from stored rates of the last 7 days. */
export function fxFinishCurrentRate(
  currency: string,
  majorRate: string | null,
  utcOffsetMinutes: number,
  localToday: string,
): string {
  return runCommand("fx.finishCurrentRate", {
    currency,
    majorRate,
    utcOffsetMinutes,
    localToday,
  });
}

export function historyNeededSeries(now: number, earlierToday: string): SeriesSyncState[] {
  return runCommand("history.neededSeries", { now, earlierToday });
}

/** Stores a rate series with its coverage; false when it was recorded as "no-data". */
export function historyStoreRateSeries(
  series: Pick<SeriesSyncState, "seriesKey" | "currency" | "neededFrom" | "neededTo">,
  rates: NbpRate[],
  now: number,
): boolean {
  const result = runCommand("history.storeRateSeries", {
    seriesKey: series.seriesKey,
    currency: series.currency,
    neededFrom: series.neededFrom,
    neededTo: series.neededTo,
    rates,
    now,
  });
  return result.stored;
}

export function historyRecordFailure(seriesKey: string, error: string, now: number): void {
  runCommand("history.recordFailure", { seriesKey, error, now });
}

export function bondDataCheckDue(now: number): boolean {
  return runCommand("bonds.checkDue", { now });
}

/** Records the check and returns the accepted file's JSON text, or null. */
export function acceptBondDataAnswer(
  status: number,
  body: string,
  now: number,
  localToday: string,
  downloadedText: string | null,
): string | null {
  const result = runCommand("bonds.acceptAnswer", {
    status,
    body,
    now,
    localToday,
    downloadedText,
  });
  return result.accepted;
}

/** The stored download's text when it is valid, else null. */
export function readStoredBondDataText(): string | null {
  return runCommand("bonds.readStored");
}

declare module "./run" {
  interface Commands {
    "nbp.currentRatePlan": { args: { currency: string; now: number }; result: CurrentRatePlan };
    "nbp.readDayRate": { args: { body: string }; result: string };
    "nbp.cacheRate": { args: { currency: string; rate: string; now: number }; result: unknown };
    "nbp.rangePlan": { args: { currency: string; from: string; to: string }; result: RangeSlice[] };
    "nbp.readRange": { args: { body: string; cut: string }; result: NbpRate[] };
    "nbp.clearCache": { args: null; result: unknown };
    "nbp.cacheStatus": { args: { now: number }; result: ReturnType<typeof nbpCacheStatus> };
    "fx.rateOnOrBefore": {
      args: { currency: string; date: string; earlierToday: string };
      result: RatePlan;
    };
    "fx.storeFetchedRates": {
      args: { currency: string; date: string; rates: NbpRate[] };
      result: RateOnDate;
    };
    "fx.currentRatePlan": {
      args: { currency: string };
      result: ReturnType<typeof fxCurrentRatePlan>;
    };
    "fx.finishCurrentRate": {
      args: {
        currency: string;
        majorRate: string | null;
        utcOffsetMinutes: number;
        localToday: string;
      };
      result: string;
    };
    "history.neededSeries": {
      args: { now: number; earlierToday: string };
      result: SeriesSyncState[];
    };
    "history.storeRateSeries": {
      args: {
        seriesKey: string;
        currency: string;
        neededFrom: string;
        neededTo: string;
        rates: NbpRate[];
        now: number;
      };
      result: { stored: boolean };
    };
    "history.recordFailure": {
      args: { seriesKey: string; error: string; now: number };
      result: unknown;
    };
    "bonds.checkDue": { args: { now: number }; result: boolean };
    "bonds.acceptAnswer": {
      args: {
        status: number;
        body: string;
        now: number;
        localToday: string;
        downloadedText: string | null;
      };
      result: { accepted: string | null };
    };
    "bonds.readStored": { args: null; result: string | null };
  }
}
