// Typed command of the dashboard's performance data: returns of a scope and period, the
// benchmark, the contributions and the data-status lamp, computed by the core in one read.
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

export type ReturnsPeriod = "1M" | "3M" | "YTD" | "1Y" | "3Y" | "5Y" | "ALL";

export type PriceAgeQuality = "exact" | "approximate" | "hidden";

export type ReturnsMissingReason = "negative-value" | "no-activity" | "no-fx" | "no-solution";

export interface PriceGap {
  assetId: string;
  ticker: string;
  maxAgeDays: number | null;
  historyFrom: string | null;
}

/** Returns of one period; fractions are decimal texts (0.05 = 5 %). */
export interface ReturnsRecord {
  period: { id: ReturnsPeriod; start: string; end: string; days: number; isShortened: boolean };
  twr: string | null;
  twrAnnualized: string | null;
  mwr: string | null;
  mwrAnnualized: string | null;
  startValue: MoneyAmount;
  endValue: MoneyAmount;
  fallbacks: { assetId: string; ticker: string; reason: "no-source" }[];
  quality: PriceAgeQuality;
  priceGaps: PriceGap[];
  missingFx: string[];
  excludedBonds: string[];
  twrNegativeOn: string | null;
  twrMissing: ReturnsMissingReason | null;
  mwrMissing: ReturnsMissingReason | null;
}

export interface BenchmarkComparison {
  ticker: string;
  baseDate: string;
  endDate: string | null;
  cumulative: string | null;
  annualized: string | null;
  diff: string | null;
  diffCumulative: string | null;
  quality: PriceAgeQuality;
  maxAgeDays: number | null;
  since: string | null;
  status: "ok" | "no-base-close" | "no-fx";
}

export type BenchmarkStatusReason =
  "ok" | "unknown-ticker" | "fetch-error" | "syncing" | "listed-later" | "no-history" | "no-fx";

export interface PerformanceBenchmark {
  ticker: string;
  inherited: boolean;
  globalTicker: string;
  result: BenchmarkComparison;
  status: BenchmarkStatusReason;
  firstClose: string | null;
  /** The portfolio record the comparison used. */
  portfolio: ReturnsRecord;
}

export interface ContributionsRecord {
  contributed: MoneyAmount;
  contributedReal: MoneyAmount;
  realApproximate: boolean;
  cpiThrough: string;
  cpiEstimated: boolean;
  gain: MoneyAmount;
  gainReal: MoneyAmount;
  simpleReturn: string | null;
  simpleReturnAnnualized: string | null;
  realReturn: string | null;
  realReturnAnnualized: string | null;
  missing: "no-fx" | "excluded-bonds" | "non-positive-contribution" | null;
  since: string;
}

export type DataStatusLevel = "green" | "yellow" | "red";

export interface DataStatus {
  level: DataStatusLevel;
  items: { label: string; reason: "fetch-error" | "syncing" | "stale-gap" | "missing" }[];
}

export interface PerformanceData {
  result: ReturnsRecord | null;
  status: DataStatus;
  benchmark: PerformanceBenchmark | null;
  /** Names of the assets valued without an own price source (manual assets left out). */
  sourceless: string[];
  contributions: ContributionsRecord | null;
  contributionsQuality: PriceAgeQuality | null;
  contributionsGaps: PriceGap[];
}

export interface PerformanceDataArgs {
  subPortfolioId: string | null;
  period: ReturnsPeriod;
  /** The local calendar date. */
  today: string;
  now: number;
  /** The downloaded bond data copy, or null for the built-in data alone. */
  storedFileText: string | null;
}

/** Everything the returns, benchmark and contributions cards show for a scope and period. */
export function computePerformanceData(args: PerformanceDataArgs): PerformanceData {
  return runCommand("performance.data", args);
}

declare module "./run" {
  interface Commands {
    "performance.data": { args: PerformanceDataArgs; result: PerformanceData };
  }
}
