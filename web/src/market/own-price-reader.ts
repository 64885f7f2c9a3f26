// What the market data service needs of the own-source client: current prices of a source, and
// for closes on a date its history over a range. The page's own-source client answers unless a
// test hands in another reader with `setOwnPriceReader`.
import type { PriceSource } from "../core/source";
import { OwnSourceClient } from "../sources/own-source-client";

/**
 * A current price as the own-source client reads it: the amount as decimal text, either alone
 * (with `currency` beside it) or as a money record.
 */
export interface CurrentPrice {
  price: string | { amount: string; currency?: string };
  currency?: string;
  asOfDate: string | null;
}

export interface OwnPriceReader {
  /** Current prices of the assets from the source, by ticker; a missing ticker has no entry. */
  fetchCurrent(
    source: PriceSource,
    assets: { ticker: string; sourceTicker: string }[],
  ): Promise<Map<string, CurrentPrice>>;
  /** Closes of a ranged source from..to (dates "YYYY-MM-DD"); absent when the client has none. */
  fetchHistory?(
    source: PriceSource,
    sourceTicker: string,
    range: { from: string; to: string },
  ): Promise<{ date: string; price: { amount: string; currency: string } }[]>;
}

let reader: OwnPriceReader | null = null;

/** Hands in another reader; null goes back to the page's own-source client. */
export function setOwnPriceReader(next: OwnPriceReader | null): void {
  reader = next;
}

export function getOwnPriceReader(): OwnPriceReader {
  return reader ?? OwnSourceClient.getInstance();
}

/** The price of an entry as decimal text and its currency. */
export function currentPriceAmount(entry: CurrentPrice): { amount: string; currency: string } {
  if (typeof entry.price === "string")
    return { amount: entry.price, currency: entry.currency ?? "" };
  return { amount: entry.price.amount, currency: entry.price.currency ?? entry.currency ?? "" };
}
