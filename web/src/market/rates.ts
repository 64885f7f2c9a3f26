// NBP mid rates on or before a completed day and the current rate with its stored fallback.
// The core decides from the stored history; only missing days are fetched.
import type { RateOnDate } from "../core";
import {
  addDays,
  earlierCalendarDate,
  getQueryDb,
  localDateString,
  mutateDatabase,
} from "../lib/db";
import { NbpClient } from "./nbp-client";

export type { RateOnDate } from "../core";

/** The rate of the currency on the date, or of the latest NBP table before it (10 days back). */
export async function nbpRateOnOrBefore(currency: string, date: string): Promise<RateOnDate> {
  const plan = getQueryDb().fxRateOnOrBefore(currency, date, earlierCalendarDate());
  if ("answer" in plan) return plan.answer;
  const { fetch } = plan;
  const rates = await NbpClient.getInstance().fetchMidRateRange(
    fetch.currency,
    fetch.from,
    fetch.to,
  );
  return mutateDatabase((db) => db.fxStoreFetchedRates(currency, date, rates));
}

export async function nbpMidOnOrBefore(currency: string, date: string): Promise<string> {
  return (await nbpRateOnOrBefore(currency, date)).rate;
}

/** The rate of the day before the date: the one used for tax and rebalancing estimates. */
export function nbpRatePreviousDay(currency: string, date: string): Promise<RateOnDate> {
  return nbpRateOnOrBefore(currency, addDays(date, -1));
}

/** The current rate; when NBP cannot answer, a stored rate of the last 7 days. */
export async function currentNbpRate(currency: string): Promise<string> {
  const db = getQueryDb();
  const plan = db.fxCurrentRatePlan(currency);
  if ("rate" in plan) return plan.rate;
  let majorRate: string | null = null;
  try {
    majorRate = await NbpClient.getInstance().fetchMidRate(plan.fetchCurrency);
  } catch (error) {
    console.warn(`[NBP] Current rate of ${plan.fetchCurrency} not fetched:`, error);
  }
  const now = new Date();
  return getQueryDb().fxFinishCurrentRate(
    currency,
    majorRate,
    -now.getTimezoneOffset(),
    localDateString(now),
  );
}
