// How the rebalancing session asks for a ticker's latest price: the market data service answers
// unless a test hands in another lookup.
import type { PriceAnswer } from "../core";
import { MarketDataService } from "../market/market-data-service";

/** The latest price of a ticker (which also refreshes the price cache), or null when none. */
export type LatestPriceLookup = (ticker: string) => Promise<PriceAnswer | null>;

let lookup: LatestPriceLookup | null = null;

/** Hands in another lookup; null goes back to the market data service. */
export function setLatestPriceLookup(next: LatestPriceLookup | null): void {
  lookup = next;
}

export function latestPriceLookup(): LatestPriceLookup {
  return lookup ?? ((ticker) => MarketDataService.getInstance().getLatestPrice(ticker));
}
