// Typed commands of deposits, withdrawals and the cash ledger. Amounts are decimal texts.
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

export type CashMovementType = "DEPOSIT" | "WITHDRAWAL";

/** What the cash form sends: the amount as typed, the date as "YYYY-MM-DD". */
export interface CashMovementValues {
  accountId: string;
  amount: string;
  date: string;
  subPortfolioId: string | null;
  notes: string | null;
}

export type CashLedgerKind =
  "DEPOSIT" | "TOP_UP" | "WITHDRAWAL" | "BUY" | "SELL" | "DIVIDEND" | "INTEREST";

/** A stored transaction as the ledger lists it. */
export interface CashLedgerTransaction {
  id: string;
  assetId: string;
  accountId: string;
  type: string;
  /** Epoch ms. */
  date: number;
  quantity: string;
  price: string;
  currency: string;
  fxRate: string | null;
  fee: string | null;
  notes: string | null;
  subPortfolioId: string | null;
  fundedTxId: string | null;
  createdAt: number;
  /** The size of the row's cash effect in its account's currency. */
  cashAmount: string;
}

export interface CashLedgerRow {
  tx: CashLedgerTransaction;
  account: { id: string; name: string; type: string; currency: string };
  kind: CashLedgerKind;
  delta: MoneyAmount;
  balanceAfter: MoneyAmount;
  assetName: string | null;
  fee: MoneyAmount | null;
  editable: boolean;
  deletable: boolean;
}

export interface NegativeBalance {
  amount: MoneyAmount;
  /** "YYYY-MM-DD" (UTC). */
  date: string;
  accountId: string;
  accountName: string;
}

export type ProposedCashChange =
  { kind: "edit"; txId: string; next: CashMovementValues } | { kind: "delete"; txId: string };

/** Books a deposit or withdrawal (a write: use mutateDatabase); amount comes back with 2 places. */
export function insertCashMovement(
  type: CashMovementType,
  values: CashMovementValues,
  now: number,
): { id: string; amount: string; currency: string } {
  return runCommand("cash.insert", { movement: { ...values, type }, now });
}

/** Rewrites a deposit or withdrawal (a write: use mutateDatabase). */
export function rewriteCashMovement(id: string, values: CashMovementValues, now: number): void {
  runCommand("cash.update", { id, values, now });
}

/** Deletes a deposit or withdrawal (a write: use mutateDatabase). */
export function removeCashMovement(id: string): void {
  runCommand("cash.delete", { id });
}

/** The cash ledger of every account (null) or one, newest first. */
export function cashLedgerRows(accountId: string | null): CashLedgerRow[] {
  return runCommand("cash.ledger", { accountId }).rows;
}

/** The lowest negative end-of-day balance the change would leave, or null. */
export function cashNegativeCheck(change: ProposedCashChange): NegativeBalance | null {
  return runCommand("cash.checkNegative", { change });
}

declare module "./run" {
  interface Commands {
    "cash.insert": {
      args: {
        movement: {
          type: CashMovementType;
          accountId: string;
          amount: string;
          date: string;
          subPortfolioId: string | null;
          notes: string | null;
        };
        now: number;
      };
      result: {
        id: string;
        amount: string;
        currency: string;
      };
    };
    "cash.update": {
      args: { id: string; values: CashMovementValues; now: number };
      result: unknown;
    };
    "cash.delete": { args: { id: string }; result: unknown };
    "cash.ledger": { args: { accountId: string | null }; result: { rows: CashLedgerRow[] } };
    "cash.checkNegative": { args: { change: ProposedCashChange }; result: NegativeBalance | null };
  }
}
