// Typed commands of the Asset Hub: one instrument's settings, history, quick operations,
// transfers between sub-portfolios and moves between accounts. Writes go through
// mutateDatabase; amounts are decimal texts, dates "YYYY-MM-DD" unless said otherwise.
import type { NetWorthBreakdown } from "./networth";
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

export const GENERAL_POOL = "__GENERAL__";

export type ManagementMode = "GLOBAL" | "GRANULAR";

export interface AssetHubDetails {
  asset: {
    id: string;
    ticker: string;
    name: string;
    type: string;
    managementMode: ManagementMode;
    subPortfolioId: string | null;
  };
  isManual: boolean;
  listingCurrency: string;
  valuationCurrency: string;
  identityEditable: boolean;
  valuedBond: boolean;
  treasuryBond: boolean;
  manualValuation: boolean;
  ownSourced: boolean;
  latestManualClose: { close: string; currency: string; date: string } | null;
  form: {
    region: string;
    assetClass: string;
    marketType: string;
    sector: string;
    currency: string;
    dividendPerShare: string;
  };
}

export interface HistoryRow {
  id: string;
  type: "BUY" | "SELL" | "PRICE_ADJUSTMENT" | "DIVIDEND";
  /** Epoch ms. */
  date: number;
  quantity: string;
  price: string;
  fee: string;
  currency: string;
  fxRate: string | null;
  accountId: string;
  accountName: string | null;
  subPortfolioId: string | null;
  notes: string | null;
  netAmount: string | null;
}

/** A written purchase, or its shortfall with nothing written. */
export type WriteOutcome =
  { status: "ready" } | { status: "shortfall"; available: MoneyAmount; shortfall: MoneyAmount };

export interface FundingFlags {
  fundFromOutside?: boolean;
  topUp?: boolean;
}

export function assetHubDetails(assetId: string): AssetHubDetails {
  return runCommand("assetHub.details", { assetId });
}

export function assetHubHistory(assetId: string): HistoryRow[] {
  return runCommand("assetHub.history", { assetId });
}

/** The asset's holdings per account in the net worth the page holds. */
export type InventoryEntry = NetWorthBreakdown["inventory"][string];

/**
 * What a sale of a valued bond from the account proposes: the net value per bond ("" without
 * bond data or units) and whether the value assumes the oldest of lots bought on several dates.
 */
export function bondSaleProposal(
  entry: InventoryEntry | null,
  accountId: string,
): { price: string; fifoWarning: boolean } {
  return runCommand("assetHub.bondSaleProposal", { entry, accountId });
}

/** The account a new dividend proposes, or "" when there is none. */
export function dividendAccountOf(entry: InventoryEntry | null): string {
  return runCommand("assetHub.dividendAccount", { entry }).accountId ?? "";
}

export function countAssetTransactionsOnAccount(assetId: string, accountId: string): number {
  return runCommand("assetHub.countOnAccount", { assetId, accountId }).count;
}

export interface AssetSettingsValues {
  assetId: string;
  identity?: { ticker: string; type: string } | null;
  newValue: string;
  priceDate: string;
  openedValue: string;
  openedDate: string;
  dimensions: Record<string, string>;
  catalogCopy?: { name: string; dimensions: Record<string, string> } | null;
  dividendPerShare: string;
  managementMode: ManagementMode;
  subPortfolioId: string | null;
  today: string;
  now: number;
}

export function saveAssetSettings(values: AssetSettingsValues): void {
  runCommand("assetHub.saveSettings", values);
}

export interface TransactionEdit extends FundingFlags {
  id: string;
  date: string;
  price: string;
  quantity: string;
  fee: string;
  accountId: string;
  subPortfolioId: string | null;
  granular: boolean;
  fxRate?: string | null;
  today: string;
  now: number;
}

export function editAssetTransaction(edit: TransactionEdit): WriteOutcome {
  return runCommand("assetHub.editTransaction", edit);
}

export function splitAssetTransaction(
  id: string,
  quantity1: string,
  now: number,
): { part1: string; part2: string } {
  return runCommand("assetHub.splitTransaction", { id, quantity1, now });
}

/** Deletes the row and every deposit that funds it. */
export function deleteHubTransaction(id: string): void {
  runCommand("assetHub.deleteTransaction", { id });
}

export interface QuickTransaction extends FundingFlags {
  assetId: string;
  operation: "BUY" | "SELL" | "ADJUSTMENT";
  direction?: "increase" | "decrease";
  accountId: string;
  subPortfolioId: string | null;
  granular: boolean;
  quantity: string;
  price: string;
  date: string;
  fxRate?: string | null;
  now: number;
}

export function addAssetTransaction(entry: QuickTransaction): WriteOutcome {
  return runCommand("assetHub.addTransaction", entry);
}

export interface QuickDividend {
  assetId: string;
  date: string;
  amount: string;
  accountId: string;
  subPortfolioId: string | null;
  granular: boolean;
  fxRate?: string | null;
  today: string;
  now: number;
}

export function addAssetDividend(entry: QuickDividend): { id: string } {
  return runCommand("assetHub.addDividend", entry);
}

/**
 * The most a sale from the account on the date may take (units there then and not needed by a
 * later sale), as decimal text, and whether the typed quantity is more; null for a bad date.
 */
export function assetSellLimit(args: {
  assetId: string;
  accountId: string;
  date: string;
  quantity: string;
}): { available: string | null; exceeds: boolean } {
  return runCommand("assetHub.sellLimit", args);
}

export interface TransferPools {
  /** The pools holding units (GENERAL_POOL first, then sub-portfolio ids), decimal texts. */
  sources: { id: string; available: string }[];
  /** The chosen source's units, or null without a source. */
  available: string | null;
  /** The typed quantity is a number above zero within the source's units. */
  fits: boolean;
}

export function assetTransferPools(args: {
  assetId: string;
  source: string;
  quantity: string;
}): TransferPools {
  return runCommand("assetHub.transferPools", args);
}

/**
 * A close as the price of a history row in `rowCurrency` (a minor unit of it divided by 100),
 * rounded to 6 decimals; a ValidationError names both currencies otherwise.
 */
export function closeAsRowPrice(close: string, closeCurrency: string, rowCurrency: string): string {
  return runCommand("assetHub.closePrice", { close, closeCurrency, rowCurrency }).price;
}

/** Moves units between sub-portfolios (ids, or GENERAL_POOL), oldest rows first. */
export function transferUnits(entry: {
  assetId: string;
  source: string;
  target: string;
  quantity: string;
  today: string;
  now: number;
}): { moved: string[] } {
  return runCommand("assetHub.transfer", entry);
}

export function moveAssetToAccount(
  assetId: string,
  fromAccountId: string,
  toAccountId: string,
  now: number,
): number {
  return runCommand("assetHub.moveToAccount", { assetId, fromAccountId, toAccountId, now }).moved;
}

declare module "./run" {
  interface Commands {
    "assetHub.details": { args: { assetId: string }; result: AssetHubDetails };
    "assetHub.history": { args: { assetId: string }; result: HistoryRow[] };
    "assetHub.bondSaleProposal": {
      args: {
        entry: InventoryEntry | null;
        accountId: string;
      };
      result: {
        price: string;
        fifoWarning: boolean;
      };
    };
    "assetHub.dividendAccount": {
      args: {
        entry: InventoryEntry | null;
      };
      result: { accountId: string | null };
    };
    "assetHub.countOnAccount": {
      args: { assetId: string; accountId: string };
      result: { count: number };
    };
    "assetHub.saveSettings": { args: AssetSettingsValues; result: unknown };
    "assetHub.editTransaction": { args: TransactionEdit; result: WriteOutcome };
    "assetHub.splitTransaction": {
      args: { id: string; quantity1: string; now: number };
      result: {
        part1: string;
        part2: string;
      };
    };
    "assetHub.deleteTransaction": { args: { id: string }; result: unknown };
    "assetHub.addTransaction": { args: QuickTransaction; result: WriteOutcome };
    "assetHub.addDividend": { args: QuickDividend; result: { id: string } };
    "assetHub.sellLimit": {
      args: { assetId: string; accountId: string; date: string; quantity: string };
      result: { available: string | null; exceeds: boolean };
    };
    "assetHub.transferPools": {
      args: { assetId: string; source: string; quantity: string };
      result: TransferPools;
    };
    "assetHub.closePrice": {
      args: { close: string; closeCurrency: string; rowCurrency: string };
      result: { price: string };
    };
    "assetHub.transfer": {
      args: {
        assetId: string;
        source: string;
        target: string;
        quantity: string;
        today: string;
        now: number;
      };
      result: { moved: string[] };
    };
    "assetHub.moveToAccount": {
      args: { assetId: string; fromAccountId: string; toAccountId: string; now: number };
      result: {
        moved: number;
      };
    };
  }
}
