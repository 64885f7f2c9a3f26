// Typed commands of NBP rates, rates on or before a day, the history sync and the bond-data check.
// Rates are decimal texts (PLN per unit); dates are "YYYY-MM-DD".
import { runCommand } from "./index";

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
  return runCommand("nbp.currentRatePlan", { currency, now }) as CurrentRatePlan;
}

export function nbpReadDayRate(body: string): string {
  return runCommand("nbp.readDayRate", { body }) as string;
}

export function nbpCacheRate(currency: string, rate: string, now: number): void {
  runCommand("nbp.cacheRate", { currency, rate, now });
}

export function nbpRangePlan(currency: string, from: string, to: string): RangeSlice[] {
  return runCommand("nbp.rangePlan", { currency, from, to }) as RangeSlice[];
}

/** The rates of a range answer whose dates are before `cut` (completed days). */
export function nbpReadRange(body: string, cut: string): NbpRate[] {
  return runCommand("nbp.readRange", { body, cut }) as NbpRate[];
}

export function nbpClearCache(): void {
  runCommand("nbp.clearCache");
}

export function nbpCacheStatus(now: number): {
  totalCached: number;
  fxRates: { ticker: string; rate: string; timestamp: number; age: number }[];
} {
  return runCommand("nbp.cacheStatus", { now }) as ReturnType<typeof nbpCacheStatus>;
}

export function fxRateOnOrBefore(currency: string, date: string, earlierToday: string): RatePlan {
  return runCommand("fx.rateOnOrBefore", { currency, date, earlierToday }) as RatePlan;
}

export function fxStoreFetchedRates(currency: string, date: string, rates: NbpRate[]): RateOnDate {
  return runCommand("fx.storeFetchedRates", { currency, date, rates }) as RateOnDate;
}

export function fxCurrentRatePlan(
  currency: string,
): { rate: string } | { fetchCurrency: string; minorUnit: boolean } {
  return runCommand("fx.currentRatePlan", { currency }) as ReturnType<typeof fxCurrentRatePlan>;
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
  }) as string;
}

export function historyNeededSeries(now: number, earlierToday: string): SeriesSyncState[] {
  return runCommand("history.neededSeries", { now, earlierToday }) as SeriesSyncState[];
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
  }) as { stored: boolean };
  return result.stored;
}

export function historyRecordFailure(seriesKey: string, error: string, now: number): void {
  runCommand("history.recordFailure", { seriesKey, error, now });
}

export function bondDataCheckDue(now: number): boolean {
  return runCommand("bonds.checkDue", { now }) as boolean;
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
  }) as { accepted: string | null };
  return result.accepted;
}

/** The stored download's text when it is valid, else null. */
export function readStoredBondDataText(): string | null {
  return runCommand("bonds.readStored") as string | null;
}
