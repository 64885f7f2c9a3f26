// Typed commands of the portfolio page: the positions list and its summary, computed by the core
// from the breakdown the page already holds; the structure view's items; unpinning an asset.
import type { NetWorthBreakdown } from "./networth";
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

export interface PositionRow {
  id: string;
  ticker: string;
  name: string;
  type: string;
  subPortfolioId: string | null;
  /** The set classification dimensions, in the dimension order, with their labels. */
  dimensions: { key: string; label: string }[];
  quantity: string;
  avgPrice: MoneyAmount;
  originalAvgPrice: MoneyAmount;
  currentPrice: MoneyAmount | null;
  originalCurrentPrice: MoneyAmount | null;
  currency: string;
  value: MoneyAmount;
  profitLoss: MoneyAmount | null;
  profitLossPercent: string | null;
  hasRateWarning: boolean;
  valueMissing: "NO_PRICE" | "NO_RATE" | null;
  negativeQty: boolean;
  priceAsOf: string | null;
  priceSource: string | null;
  priceStale: boolean;
  hasWarning: boolean;
}

export interface ScopeSummary {
  positions: MoneyAmount;
  total: MoneyAmount;
  pnl: MoneyAmount;
  incomplete: boolean;
}

export interface PositionsResult {
  summary: ScopeSummary;
  accountFailed: boolean;
  rows: PositionRow[];
  typeCounts: { type: string; count: number }[];
  warningCount: number;
  total: number;
  visibleValue: MoneyAmount | null;
}

export interface PositionFilter {
  /** One of the settings store's POSITION_SORT_KEYS. */
  sort: string;
  types: string[];
  warningsOnly: boolean;
}

/**
 * The rows of the whole portfolio (accountId null) or of one account, filtered and sorted, with
 * the summary of that scope (accountSummary or portfolioSummary).
 */
export function portfolioPositions(args: {
  breakdown: NetWorthBreakdown;
  accountId: string | null;
  staleCurrencies: string[];
  view: PositionFilter;
}): PositionsResult {
  return runCommand("portfolio.positions", args);
}

export interface StructureItem {
  key: string;
  label: string;
  amount: MoneyAmount;
  /** Decimal text: amount ÷ net worth × 100. */
  percentage: string;
}

/** `kind`: "type", "listingCurrency" or a classification key ("region", "assetClass", ...). */
export function structureItems(args: {
  kind: string;
  entries: Record<string, MoneyAmount>;
  netWorth: MoneyAmount;
}): { items: StructureItem[]; empty: boolean } {
  return runCommand("portfolio.structure", args);
}

/** Removes the asset from its sub-portfolio; a write (run it through mutateDatabase). */
export function unpinAsset(assetId: string, now: number): void {
  runCommand("portfolio.unpinAsset", { assetId, now });
}

declare module "./run" {
  interface Commands {
    "portfolio.positions": {
      args: {
        breakdown: NetWorthBreakdown;
        accountId: string | null;
        staleCurrencies: string[];
        view: PositionFilter;
      };
      result: PositionsResult;
    };
    "portfolio.structure": {
      args: { kind: string; entries: Record<string, MoneyAmount>; netWorth: MoneyAmount };
      result: { items: StructureItem[]; empty: boolean };
    };
    "portfolio.unpinAsset": { args: { assetId: string; now: number }; result: unknown };
  }
}
