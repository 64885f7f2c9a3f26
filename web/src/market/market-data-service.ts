// The page-wide market data service: instrument search and the latest price of an asset by its
// route. The core decides (routes, held-back sources, fallbacks); this service does the network
// through the NBP client and the own-source reader, and remembers which source missed a ticker.
import type {
  AssetStats,
  LatestPrice,
  PlannedPrice,
  PriceFallback,
  PriceHint,
  PriceRoute,
  SearchHit,
} from "../core";
import { isDemoMode } from "../lib/demo-mode";
import { listPriceSources, type PriceSource } from "../core/source";
import { getQueryDb, isDatabaseInitialized, localDateString, mutateDatabase } from "../lib/db";
import { NbpClient } from "./nbp-client";
import { currentPriceAmount, getOwnPriceReader } from "./own-price-reader";

export type { LatestPrice, PriceRoute, SearchHit } from "../core";

/** Every price source in position order; a read failure gives none. */
export function loadPriceSources(): { sources: PriceSource[] } {
  try {
    return { sources: listPriceSources() };
  } catch {
    return { sources: [] };
  }
}

/** True when the asset's price comes from one of the user's own price sources. */
export function isOwnSourced(asset: {
  ticker: string;
  type: string;
  metadata?: { isManual?: unknown } | null;
}): boolean {
  const hint = { type: asset.type, isManual: asset.metadata?.isManual === true };
  return getQueryDb().priceRouteFor(asset.ticker, hint).kind === "own";
}

const FX_CACHE_PRESENT_MS = 86_400_000;

function asError(error: unknown): Error {
  return error instanceof Error ? error : new Error(String(error));
}

function publicPrice(price: PlannedPrice): LatestPrice {
  const { price: amount, currency, timestamp, asOfDate, source, stale } = price;
  return { price: amount, currency, timestamp, asOfDate, source, stale };
}

export class MarketDataService {
  private static instance: MarketDataService | null = null;

  /** "own:<sourceId>|<ticker>" -> when that source last answered without that ticker. */
  readonly ownMisses = new Map<string, number>();

  static getInstance(): MarketDataService {
    MarketDataService.instance ??= new MarketDataService();
    return MarketDataService.instance;
  }

  /** Forgets the instance, so that a test starts without misses. */
  static resetForTests(): void {
    MarketDataService.instance = null;
  }

  search(query: string): SearchHit[] {
    return getQueryDb().searchInstruments(query);
  }

  routeFor(ticker: string, hint?: PriceHint): PriceRoute {
    return getQueryDb().priceRouteFor(ticker, hint);
  }

  async saveExternalAsset(hit: SearchHit): Promise<Record<string, unknown>> {
    console.info(`[MARKET] Saving external asset: ${hit.ticker}`);
    try {
      const row = await mutateDatabase((db) => db.saveExternalAssetRow(hit, Date.now()));
      console.info(`[MARKET] Successfully saved external asset: ${hit.ticker}`);
      return row;
    } catch (error) {
      console.error(`[MARKET] Failed to save external asset ${hit.ticker}:`, error);
      throw asError(error);
    }
  }

  /**
   * The latest price of the ticker by its route. A route whose source cannot answer falls back
   * to the last cached or stored price, marked stale; without either the lookup fails.
   */
  async getLatestPrice(
    ticker: string,
    hint?: PriceHint,
    options?: { forceSources?: ReadonlySet<string> },
  ): Promise<LatestPrice> {
    const now = Date.now();
    const plan = getQueryDb().latestPricePlan({
      ticker,
      hint,
      forceSources: options?.forceSources ? [...options.forceSources] : [],
      lastMissAt: this.lastMissOf(ticker, hint),
      now,
      demo: isDemoMode(),
    });
    switch (plan.action) {
      case "answer":
        return this.deliver(plan.price);
      case "bond": {
        const price = await mutateDatabase((db) =>
          db.virtualBondPrice(ticker, now, localDateString(new Date(now))),
        );
        return this.deliver(price);
      }
      case "fallback":
        return this.fallback(ticker, new Error(plan.error), plan.fallback);
      case "ask": {
        if (plan.route.kind !== "own")
          return this.fallback(ticker, new Error(plan.missError), null);
        const { source } = plan.route;
        try {
          const prices = await getOwnPriceReader().fetchCurrent(source, [
            { ticker, sourceTicker: plan.sourceTicker },
          ]);
          const entry = prices.get(ticker);
          if (!entry) {
            this.ownMisses.set(plan.missKey, now);
            throw new Error(plan.missError);
          }
          const { amount, currency } = currentPriceAmount(entry);
          const price = Number(amount);
          if (!Number.isFinite(price)) throw new Error(`Invalid price for ${ticker}: ${amount}`);
          return this.deliver({
            price,
            currency,
            timestamp: now,
            asOfDate: entry.asOfDate ?? null,
            source: `own:${source.id}`,
            stale: false,
            fxCurrency: currency === "PLN" ? null : currency,
          });
        } catch (error) {
          return this.fallback(ticker, asError(error), plan.fallback);
        }
      }
    }
  }

  /** Makes sure a rate of the currency of the last 24 hours is cached; never fails. */
  ensureFXRateCached(currency: string): void {
    void (async () => {
      try {
        const plan = getQueryDb().nbpCacheStatus(Date.now());
        const key = `${currency}PLN=X`;
        const row = plan.fxRates.find((rate) => rate.ticker === key);
        if (row && Date.now() - row.timestamp < FX_CACHE_PRESENT_MS) return;
        await NbpClient.getInstance().fetchMidRate(currency);
      } catch (error) {
        console.warn(`[MARKET] Could not fetch FX rate for ${currency}/PLN:`, error);
      }
    })();
  }

  /** PLN per unit of `from` as decimal text; only conversions to PLN are supported. */
  async getFXRate(from: string, to: string): Promise<string> {
    if (from === to) return "1";
    if (to !== "PLN") {
      throw new Error(
        `Unable to fetch FX rate for ${from}/${to}: only PLN conversions are supported`,
      );
    }
    const rate = await NbpClient.getInstance().fetchMidRate(from);
    console.info(`[MARKET] FX rate ${from}/PLN: ${rate}`);
    return rate;
  }

  async getStats(): Promise<AssetStats> {
    while (!isDatabaseInitialized()) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    try {
      return getQueryDb().assetStats();
    } catch (error) {
      console.error("[MARKET] Error getting stats:", error);
      return { totalAssets: 0, localAssets: 0, externalAssets: 0, assetsByType: {} };
    }
  }

  private lastMissOf(ticker: string, hint?: PriceHint): number | null {
    if (this.ownMisses.size === 0) return null;
    const route = this.routeFor(ticker, hint);
    if (route.kind !== "own") return null;
    return this.ownMisses.get(`own:${route.source.id}|${ticker}`) ?? null;
  }

  private deliver(price: PlannedPrice): LatestPrice {
    if (price.fxCurrency) this.ensureFXRateCached(price.fxCurrency);
    return publicPrice(price);
  }

  private fallback(ticker: string, error: Error, fallback: PriceFallback | null): LatestPrice {
    if (fallback?.kind === "cached") {
      console.warn(`[MARKET] Using last known price for ${ticker}:`, error);
      return this.deliver(fallback.price);
    }
    if (fallback?.kind === "history") {
      console.warn(`[MARKET] Using last stored close for ${ticker}:`, error);
      return this.deliver(fallback.price);
    }
    console.error(`[MARKET] Failed to get price for ${ticker}:`, error);
    throw error;
  }
}
