// Typed commands of the retirement limit statuses, the start guide and the dividend report.
// Amounts are decimal texts with their currency; dates are "YYYY-MM-DD".
import {
  runCommand,
  type MoneyAmount,
  type RetirementLimitKind,
  type RetirementLimitRow,
} from "./index";

export type RetirementLimitState = "ok" | "exceeded" | "stale" | "missing";

export interface RetirementLimitStatus {
  accountId: string;
  kind: RetirementLimitKind;
  year: number;
  limit: MoneyAmount | null;
  limitYear: number | null;
  contributed: MoneyAmount;
  remaining: MoneyAmount | null;
  overBy: MoneyAmount | null;
  state: RetirementLimitState;
  ignoredForeignDeposits: number;
  /** Percent of the limit used (decimal text, one place, at most 100), or null. */
  progress: string | null;
}

/** The statuses of every IKE and IKZE account for the local calendar date `today`. */
export function retirementLimitStatuses(today: string): {
  statuses: RetirementLimitStatus[];
  limits: RetirementLimitRow[];
} {
  return runCommand("limits.statuses", { today }) as {
    statuses: RetirementLimitStatus[];
    limits: RetirementLimitRow[];
  };
}

export type GuideItem =
  | { id: "unpriced"; count: number }
  | { id: "accounts" }
  | { id: "purchaseDates" }
  | { id: "benchmarkHistory" };

export type GuideCard =
  | { card: null; items: [] }
  | { card: "start"; items: { sourceDone: boolean; sourceSkipped: boolean } }
  | { card: "next"; items: GuideItem[] };

export interface GuideFacts {
  hidden: boolean;
  hasData: boolean;
  hasPriceSource: boolean;
  sourceSkipped: boolean;
  accountCount: number;
  hasDatedPurchases: boolean;
  assetsWithoutPrice: number;
  hasBenchmarkHistory: boolean;
}

export type GuideSettingKey = "guide_hidden_at" | "guide_source_skipped_at";

/** The guide's facts and card; `localMidnight` is the instant that starts today here. */
export function decideGuide(localMidnight: number): { facts: GuideFacts; decision: GuideCard } {
  return runCommand("guide.decide", { localMidnight }) as {
    facts: GuideFacts;
    decision: GuideCard;
  };
}

/** Stores one of the guide's keys with an instant as its value (a write: use mutateDatabase). */
export function storeGuideSetting(key: GuideSettingKey, value: number): void {
  runCommand("guide.writeSetting", { key, value });
}

export interface DividendPayment {
  txId: string;
  assetId: string;
  assetName: string;
  accountId: string;
  accountName: string;
  date: string;
  amount: MoneyAmount;
  amountPln: MoneyAmount;
  fxApproximate: boolean;
}

export interface DividendProjectionItem {
  assetId: string;
  assetName: string;
  ticker: string;
  quantity: string;
  dps: MoneyAmount | null;
  source: "manual" | "history";
  paymentsCount: number;
  projectedPln: MoneyAmount | null;
  missingFx: boolean;
}

export interface DividendReport {
  payments: DividendPayment[];
  totals: {
    last12m: MoneyAmount;
    year: number;
    currentYear: MoneyAmount;
    byYear: { year: number; total: MoneyAmount }[];
  };
  projection: { totalPln: MoneyAmount; items: DividendProjectionItem[] };
}

/** The dividend report of the whole portfolio (null) or one sub-portfolio. */
export function buildDividendReport(
  subPortfolioId: string | null,
  today: string,
  utcOffsetMinutes: number,
): DividendReport {
  return runCommand("dividends.report", {
    subPortfolioId,
    today,
    utcOffsetMinutes,
  }) as DividendReport;
}

export interface DividendEntry {
  assetId: string;
  accountId: string;
  /** Epoch ms of the payment day (UTC midnight). */
  date: number;
  amount: string;
  currency: string;
  fxRate: string;
  subPortfolioId?: string | null;
}

/** Books one net dividend (a write: use mutateDatabase). */
export function insertDividend(dividend: DividendEntry, now: number): { id: string } {
  return runCommand("dividends.insert", { dividend, now }) as { id: string };
}

export interface StoredAsset {
  id: string;
  ticker: string;
  name: string;
  type: string;
  metadata: Record<string, unknown>;
}

/** The first stored asset with exactly this ticker, or null. */
export function findAssetByTicker(ticker: string): StoredAsset | null {
  return runCommand("assets.findByTicker", { ticker }) as StoredAsset | null;
}
