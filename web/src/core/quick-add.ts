// Typed commands of Quick Add: the entry checks and the one write of a purchase.
import type { FundingChoice } from "./funding";
import type { SearchHit } from "./price";
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

export type QuickAddMode = "MARKET" | "MANUAL";

export interface MarketEntryArgs {
  mode: "MARKET";
  accountId: string;
  ticker: string;
  quantity: string;
  purchaseDate: string;
  price: string;
  /** The page's local date: a purchase date after it is refused. */
  today: string;
}

export interface ManualEntryArgs {
  mode: "MANUAL";
  accountId: string;
  name: string;
  assetType: string;
  manualPrice: string;
  currency: string;
}

export interface CheckedMarketEntry {
  ticker: string;
  quantity: string;
  price: string | null;
}

/** Checks an entry; a broken rule throws a ValidationError with its Polish message. */
export function checkQuickAddEntry(args: MarketEntryArgs): CheckedMarketEntry;

export function checkQuickAddEntry(args: ManualEntryArgs): Record<string, never>;

export function checkQuickAddEntry(args: MarketEntryArgs | ManualEntryArgs): unknown {
  return runCommand("quickAdd.check", args);
}

export interface ManualTicker {
  ticker: string;
  type: string;
  currency: string;
}

export function checkManualTicker(args: ManualTicker): ManualTicker {
  return runCommand("quickAdd.checkManualTicker", args);
}

export interface QuickAddTickerInfo {
  /** "NEW" when no asset has this ticker (in any letter case), else its management mode. */
  mode: string;
  asset: {
    id: string;
    ticker: string;
    type: string;
    currency: string | null;
    isManual: boolean;
  } | null;
  cachedCurrency: string | null;
}

export function quickAddTickerInfo(ticker: string): QuickAddTickerInfo {
  return runCommand("quickAdd.tickerInfo", { ticker });
}

export interface ResolvedPurchasePrice {
  price: string;
  currency: string;
  fxRate: string;
  closeDate?: string | null;
  /** The price was fetched automatically: it is cached with the purchase. */
  fetched: boolean;
}

interface WriteCommon {
  accountId: string;
  subPortfolioId: string | null;
  today: string;
  choice: FundingChoice;
  notes: string;
  now: number;
}

export type QuickAddWrite =
  | (WriteCommon &
      Omit<MarketEntryArgs, "today"> & {
        resolved: ResolvedPurchasePrice;
        hit: SearchHit | null;
        copyClassification: boolean;
      })
  | (WriteCommon &
      ManualEntryArgs & {
        /** The NBP rate of the entry's day; needed unless the currency is PLN. */
        fxRate?: string | null;
      });

export type QuickAddResult =
  | {
      status: "added";
      message: string;
      assetId: string;
      createdAsset: boolean;
      buy: Record<string, unknown>;
      deposit: Record<string, unknown> | null;
    }
  | { status: "shortfall"; available: MoneyAmount; shortfall: MoneyAmount };

/**
 * The purchase in one transaction: the asset found (any letter case) or made, its funding and
 * the fetched price cached; a shortfall or a failure writes nothing.
 */
export function quickAdd(args: QuickAddWrite): QuickAddResult {
  return runCommand("quickAdd.add", args);
}

declare module "./run" {
  interface Commands {
    "quickAdd.check": { args: MarketEntryArgs | ManualEntryArgs; result: unknown };
    "quickAdd.checkManualTicker": { args: ManualTicker; result: ManualTicker };
    "quickAdd.tickerInfo": { args: { ticker: string }; result: QuickAddTickerInfo };
    "quickAdd.add": { args: QuickAddWrite; result: QuickAddResult };
  }
}
