// Typed commands of a purchase's funding: the plan, its linked deposit, top-ups and their upkeep.
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

export type FundingMode = "EXTERNAL" | "ACCOUNT_CASH";

export interface FundingChoice {
  funding: FundingMode;
  topUp?: boolean;
}

/** A BUY row as the purchase forms send it; REAL columns as numbers or decimal text. */
export interface PurchaseInput {
  id?: string;
  assetId: string;
  accountId: string;
  date: number;
  quantity: number | string;
  price: number | string;
  currency: string;
  fxRate?: number | string | null;
  fee?: number | string | null;
  subPortfolioId?: string | null;
  notes?: string | null;
  createdAt?: number;
}

/** An asset not stored yet, for planning its first purchase. */
export interface FundingAsset {
  id: string;
  type: string;
  managementMode?: string;
  subPortfolioId?: string | null;
}

export type FundingPlan =
  | { status: "ready"; buy: Record<string, unknown>; deposit: Record<string, unknown> | null }
  | { status: "shortfall"; available: MoneyAmount; shortfall: MoneyAmount };

/** Plans the funding of a purchase; writes nothing. Throws NotFoundError for a missing account or asset. */
export function planFunding(
  purchase: PurchaseInput,
  choice: FundingChoice,
  now: number,
  asset?: FundingAsset,
): FundingPlan {
  return runCommand("funding.plan", { purchase, choice, now, asset });
}

/** Plans and, when ready, writes the purchase with its linked deposit in one transaction. */
export function planAndApplyFunding(
  purchase: PurchaseInput,
  choice: FundingChoice,
  now: number,
  asset?: FundingAsset,
): FundingPlan {
  return runCommand("funding.planAndApply", { purchase, choice, now, asset });
}

/** The account's cash at the end of the UTC day of `date`, without the excluded purchase. */
export function availableCashAt(
  accountId: string,
  date: number,
  excludedId?: string | null,
): MoneyAmount {
  return runCommand("funding.availableCash", { accountId, date, excludedId });
}

export function detectFundingMode(purchaseId: string): FundingMode {
  return runCommand("funding.detectMode", { purchaseId });
}

export function fundingDepositsOf(purchaseIds: string[]): Record<string, unknown>[] {
  return runCommand("funding.depositsOf", { purchaseIds });
}

/** Adds top-ups for imported purchases that the account's cash does not pay for. */
export function backfillFunding(accountId: string, purchaseIds: string[], now: number): number {
  return runCommand("funding.backfill", { accountId, purchaseIds, now }).created;
}

export function deleteFundingDeposits(purchaseIds: string[]): void {
  runCommand("funding.deleteDeposits", { purchaseIds });
}

export function deleteBuyWithFunding(purchaseId: string): void {
  runCommand("funding.deleteBuy", { purchaseId });
}

export function splitFunding(
  purchaseId: string,
  replacements: { id: string; quantity: number | string; subPortfolioId?: string | null }[],
  now: number,
): void {
  runCommand("funding.split", { purchaseId, replacements, now });
}

export function moveFundingDeposits(
  purchaseIds: string[],
  subPortfolioId: string | null,
  now: number,
): void {
  runCommand("funding.moveDeposits", { purchaseIds, subPortfolioId, now });
}

declare module "./run" {
  interface Commands {
    "funding.plan": {
      args: {
        purchase: PurchaseInput;
        choice: FundingChoice;
        now: number;
        asset: FundingAsset | undefined;
      };
      result: FundingPlan;
    };
    "funding.planAndApply": {
      args: {
        purchase: PurchaseInput;
        choice: FundingChoice;
        now: number;
        asset: FundingAsset | undefined;
      };
      result: FundingPlan;
    };
    "funding.availableCash": {
      args: { accountId: string; date: number; excludedId: string | null | undefined };
      result: MoneyAmount;
    };
    "funding.detectMode": { args: { purchaseId: string }; result: FundingMode };
    "funding.depositsOf": { args: { purchaseIds: string[] }; result: Record<string, unknown>[] };
    "funding.backfill": {
      args: { accountId: string; purchaseIds: string[]; now: number };
      result: { created: number };
    };
    "funding.deleteDeposits": { args: { purchaseIds: string[] }; result: unknown };
    "funding.deleteBuy": { args: { purchaseId: string }; result: unknown };
    "funding.split": {
      args: {
        purchaseId: string;
        replacements: { id: string; quantity: number | string; subPortfolioId?: string | null }[];
        now: number;
      };
      result: unknown;
    };
    "funding.moveDeposits": {
      args: { purchaseIds: string[]; subPortfolioId: string | null; now: number };
      result: unknown;
    };
  }
}
