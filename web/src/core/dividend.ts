// Typed commands of the dividend report and dividend entries. Amounts are decimal texts with
// their currency; dates are "YYYY-MM-DD".
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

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
  });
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
  return runCommand("dividends.insert", { dividend, now });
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
  return runCommand("assets.findByTicker", { ticker });
}

declare module "./run" {
  interface Commands {
    "dividends.report": {
      args: { subPortfolioId: string | null; today: string; utcOffsetMinutes: number };
      result: DividendReport;
    };
    "dividends.insert": { args: { dividend: DividendEntry; now: number }; result: { id: string } };
    "assets.findByTicker": { args: { ticker: string }; result: StoredAsset | null };
  }
}
