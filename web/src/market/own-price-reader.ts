// What the market data service needs of the own-source client: current prices of a source, and
// for closes on a date its history over a range. The client is handed in with
// `setOwnPriceReader`, so that the service does not depend on how the client fetches.
import type { PriceSource } from "../core/sources";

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

/** Until the client is wired, every own source answers with nothing rather than a guess. */
const NO_READER: OwnPriceReader = {
  fetchCurrent: () => Promise.reject(new Error("Own price sources are not available")),
};

let reader: OwnPriceReader = NO_READER;

export function setOwnPriceReader(next: OwnPriceReader | null): void {
  reader = next ?? NO_READER;
}

export function getOwnPriceReader(): OwnPriceReader {
  return reader;
}

/** The price of an entry as decimal text and its currency. */
export function currentPriceAmount(entry: CurrentPrice): { amount: string; currency: string } {
  if (typeof entry.price === "string")
    return { amount: entry.price, currency: entry.currency ?? "" };
  return { amount: entry.price.amount, currency: entry.price.currency ?? entry.currency ?? "" };
}
