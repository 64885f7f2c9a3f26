// Small helpers of the portfolio page, shared with the cash ledger and the dividends page: dates,
// quantities, payout counts, the cash ledger's address and the cash rows worth showing.
import type { CashBalance } from "../core";
import { polishPlural } from "../lib/format/plural";

const SHORT_DATE = new Intl.DateTimeFormat("pl-PL", { timeZone: "UTC" });

/** "2025-03-07" → "7.03.2025": the day at UTC midnight in the Polish default form. */
export function formatDateShortPl(date: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!match) return date;
  const day = new Date(Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
  return Number.isNaN(day.getTime()) ? date : SHORT_DATE.format(day);
}

const QUANTITY = new Intl.NumberFormat("pl-PL", { maximumFractionDigits: 6 });

/** A decimal-text quantity in the Polish form with at most 6 fraction digits. */
export function formatQuantity(quantity: string): string {
  return QUANTITY.format(quantity as Intl.StringNumericLiteral);
}

/** Two decimals of a decimal-text amount, Polish form, without a currency ("1 234,50"). */
const TWO_PLACES = new Intl.NumberFormat("pl-PL", {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  roundingMode: "halfExpand",
});
export function formatAmount2(amount: string): string {
  return TWO_PLACES.format(amount as Intl.StringNumericLiteral);
}

/** "1 wypłata", "3 wypłaty", "5 wypłat", "12 wypłat", "22 wypłaty". */
export function payoutCountLabel(n: number): string {
  return `${n} ${polishPlural(n, "wypłata", "wypłaty", "wypłat")}`;
}

export const CASH_LEDGER_PATH = "/portfolio/gotowka";

export function cashLedgerUrl(accountId: string | null): string {
  return accountId
    ? `${CASH_LEDGER_PATH}?account=${encodeURIComponent(accountId)}`
    : CASH_LEDGER_PATH;
}

/** True for the core's decimal text of zero ("0", "-0", "0.00"). */
export function isZeroAmount(amount: string): boolean {
  return /^[+-]?0*(\.0*)?$/.test(amount) && /\d/.test(amount);
}

export function isNegativeAmount(amount: string): boolean {
  return amount.startsWith("-") && !isZeroAmount(amount);
}

/** The cash rows of CASH accounts and of accounts whose balance is not zero. */
export function visibleCashRows(cashBreakdown: CashBalance[]): CashBalance[] {
  return cashBreakdown.filter(
    (row) => row.account.type === "CASH" || !isZeroAmount(row.balance.amount),
  );
}

/** Whether one cash row's PLN value is missing or rests on a stale rate. */
export function cashRowRateWarning(row: CashBalance, stale: ReadonlySet<string>): boolean {
  return row.balanceInBase === null || (row.currency !== "PLN" && stale.has(row.currency));
}

export function hasCashRateWarning(rows: CashBalance[], stale: ReadonlySet<string>): boolean {
  return rows.some((row) => cashRowRateWarning(row, stale));
}
