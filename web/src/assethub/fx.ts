// The NBP rate a new or re-dated transaction stores: the mid of its day (or the table before)
// for a completed day, else the current rate.
import { earlierCalendarDate } from "../lib/db";
import { currentNbpRate, nbpMidOnOrBefore } from "../market/rates";

export async function transactionRate(currency: string, date: string): Promise<string> {
  if (currency === "PLN") return "1";
  return date < earlierCalendarDate() ? nbpMidOnOrBefore(currency, date) : currentNbpRate(currency);
}

/** The message of a failure, or the fallback when it has none. */
export function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

/** The UTC calendar date of an instant. */
export function utcDate(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

/**
 * A decimal text in "pl-PL" form with the given decimals (at least and at most). Text goes to Intl
 * as text, so no digit is lost to a binary number.
 */
export function formatNumberPl(value: string | number, min: number, max = min): string {
  const number = typeof value === "number" ? value : Number(value);
  if (!Number.isFinite(number)) return String(value);
  return new Intl.NumberFormat("pl-PL", {
    minimumFractionDigits: min,
    maximumFractionDigits: max,
    roundingMode: "halfExpand",
  }).format(typeof value === "number" ? value : (value as Intl.StringNumericLiteral));
}
