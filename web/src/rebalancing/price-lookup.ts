// How the rebalancing session asks for a ticker's latest price. The market data service answers
// in the application; until it is wired, no ticker has a price from outside and the user can
// override prices for the session.
import type { PriceAnswer } from "../core";

/** The latest price of a ticker (which also refreshes the price cache), or null when none. */
export type LatestPriceLookup = (ticker: string) => Promise<PriceAnswer | null>;

let lookup: LatestPriceLookup = () => Promise.resolve(null);

export function setLatestPriceLookup(next: LatestPriceLookup): void {
  lookup = next;
}

export function latestPriceLookup(): LatestPriceLookup {
  return lookup;
}
