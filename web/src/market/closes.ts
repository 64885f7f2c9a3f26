// Closes of an instrument on or before a completed day: from the stored history when the core
// says it suffices, else fetched from the asset's ranged own source and stored.
import type { CloseOnDate } from "../core";
import { earlierCalendarDate, getQueryDb, mutateDatabase } from "../lib/db";
import { getOwnPriceReader } from "./own-price-reader";

export type { CloseOnDate } from "../core";

/** The close on or before the date, or null when none is known (the caller asks the user). */
export async function historicalClose(ticker: string, date: string): Promise<CloseOnDate | null> {
  const plan = getQueryDb().historicalClosePlan(ticker, date, earlierCalendarDate());
  if ("answer" in plan) return plan.answer;
  const { source, sourceTicker, from, to } = plan.fetch;
  const reader = getOwnPriceReader();
  if (!reader.fetchHistory) return null;
  const fetched = await reader.fetchHistory(source, sourceTicker, { from, to });
  if (fetched.length === 0) return null;
  const closes = fetched.map((row) => ({
    date: row.date,
    close: row.price.amount,
    currency: row.price.currency,
  }));
  return mutateDatabase((db) => db.storeFetchedCloses(ticker, date, closes));
}

export function hasPriceHistory(ticker: string): boolean {
  return getQueryDb().hasStoredPriceHistory(ticker);
}
