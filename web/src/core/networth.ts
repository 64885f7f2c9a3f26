// Typed commands of the net worth: the prices it needs, the breakdown, manual closes.
import type { Account } from "./account";
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

/**
 * The page's answer to a latest-price question: a price, a failed request ({error}) or no usable
 * answer (null).
 */
export type PriceAnswer =
  | {
      price: number | string;
      currency: string;
      asOfDate?: string | null;
      source?: string | null;
      stale?: boolean;
    }
  | { error: string }
  | null;

export interface ValuedPosition {
  asset: { id: string; ticker: string; type: string };
  quantity: string;
  averagePrice: MoneyAmount;
  currentPrice?: MoneyAmount;
  currentTotalValue?: MoneyAmount;
  valueMissing?: "NO_PRICE" | "NO_RATE";
  unrealizedPnL?: MoneyAmount;
  unrealizedPnLPercentage?: string;
  priceAsOf?: string | null;
  priceSource?: string;
  priceStale?: boolean;
}

export interface PortfolioValuation {
  positions: ValuedPosition[];
  totalValue: MoneyAmount;
  totalCost: MoneyAmount;
  totalPnL: MoneyAmount;
  totalPnLPercentage: string;
  incomplete: boolean;
  currency: string;
  timestamp: number;
}

export interface CashBalance {
  account: Pick<Account, "id" | "name" | "institution" | "type" | "currency" | "subPortfolioId">;
  balance: MoneyAmount;
  currency: string;
  balanceInBase: MoneyAmount | null;
  lastMovementDate: string | null;
}

/** The net-worth breakdown: bond values keep the core's field names (see bonds.value). */
export interface NetWorthBreakdown {
  totalAssets: MoneyAmount;
  totalLiabilities: MoneyAmount;
  totalNetWorth: MoneyAmount;
  totalCash: MoneyAmount;
  assetValuation: PortfolioValuation;
  accountValuations: Record<string, PortfolioValuation>;
  failedAccountValuations: string[];
  liabilityBreakdown: {
    account: CashBalance["account"];
    currentBalance: MoneyAmount;
    currency: string;
  }[];
  manualLiabilityPositions: { asset: ValuedPosition["asset"]; currentValue: MoneyAmount }[];
  cashBreakdown: CashBalance[];
  assetsByDimension: Record<string, Record<string, MoneyAmount>>;
  inventory: Record<
    string,
    {
      assetId: string;
      ticker: string;
      totalQuantity: string;
      breakdown: {
        accountId: string;
        accountName: string;
        quantity: string;
        currentValue: MoneyAmount;
        bond?: Record<string, unknown> & { netPerBond: MoneyAmount };
      }[];
    }
  >;
  bondDetails: Record<
    string,
    Record<string, unknown> & {
      accrued: MoneyAmount;
      dataAsOf: string | null;
      periodsTotal: number | null;
      unrecordedPayouts: { date: string; amount: MoneyAmount }[];
    }
  >;
  timestamp: number;
  subPortfolioId: string | null;
}

export interface NetWorthCalculation {
  breakdown: NetWorthBreakdown;
  validation: { isValid: boolean; errors: string[] };
  /** Currencies whose cached NBP rate is missing or older than 48 hours. */
  staleCurrencies: string[];
  allocation: {
    assetAllocation: Record<string, MoneyAmount>;
    currencyAllocation: { currency: string; amount: MoneyAmount; percentage: string }[];
    debtToAssetRatio: string;
    netWorthGrowth: { growthAmount: MoneyAmount; growthPercentage: string };
  };
}

/** The tickers whose latest price the net worth of this scope needs. */
export function netWorthPriceRequests(subPortfolioId: string | null): string[] {
  return runCommand("networth.priceRequests", { subPortfolioId }).tickers;
}

/**
 * The net worth from the answers to netWorthPriceRequests; rows, cached rates and manual closes
 * are read inside the core. Throws CalculationError when the data cannot be valued.
 */
export function calculateNetWorth(args: {
  subPortfolioId: string | null;
  today: string;
  now: number;
  prices: Record<string, PriceAnswer>;
  storedFileText?: string | null;
}): NetWorthCalculation {
  return runCommand("networth.calculate", args);
}

/** Stores a manual close. Throws InvalidDateError or FutureDateError for a bad date. */
export function writeManualPrice(
  ticker: string,
  date: string,
  close: MoneyAmount,
  today: string,
): void {
  runCommand("networth.writeManualPrice", { ticker, date, close, today });
}

export function latestManualPrices(
  tickers: string[],
): Record<string, { close: MoneyAmount; date: string }> {
  return runCommand("networth.latestManualPrices", { tickers });
}

declare module "./run" {
  interface Commands {
    "networth.priceRequests": {
      args: { subPortfolioId: string | null };
      result: { tickers: string[] };
    };
    "networth.calculate": {
      args: {
        subPortfolioId: string | null;
        today: string;
        now: number;
        prices: Record<string, PriceAnswer>;
        storedFileText?: string | null;
      };
      result: NetWorthCalculation;
    };
    "networth.writeManualPrice": {
      args: { ticker: string; date: string; close: MoneyAmount; today: string };
      result: unknown;
    };
    "networth.latestManualPrices": {
      args: { tickers: string[] };
      result: Record<string, { close: MoneyAmount; date: string }>;
    };
  }
}
