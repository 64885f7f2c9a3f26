// Typed commands of the market data service: instrument search, price routes, the latest-price
// decision, closes on a date, price status and the price-history import.
import { runCommand } from "./run";
import type { PriceSource } from "./source";

export type PriceRouteKind = "manual" | "bond" | "own" | "none";

export type PriceRoute =
  { kind: "manual" | "bond" | "none" } | { kind: "own"; source: PriceSource; sourceTicker: string };

export interface SearchHit {
  ticker: string;
  name: string;
  type: string;
  currency: string;
  exchange: string;
  source: "local" | "catalog" | "external";
  dimensions?: Record<string, string>;
}

/** The answer of a latest-price lookup. */
export interface LatestPrice {
  price: number;
  currency: string;
  timestamp: number;
  asOfDate: string | null;
  source: string;
  stale: boolean;
}

/** A price as the core hands it over, with the currency whose NBP rate should be cached. */
export interface PlannedPrice extends LatestPrice {
  fxCurrency: string | null;
}

export interface PriceFallback {
  kind: "cached" | "history";
  price: PlannedPrice;
}

export interface PriceHint {
  type?: string;
  isManual?: boolean;
}

export type LatestPricePlan = { route: PriceRoute } & (
  | { action: "answer"; price: PlannedPrice }
  | { action: "bond" }
  | { action: "fallback"; error: string; fallback: PriceFallback | null }
  | {
      action: "ask";
      sourceTicker: string;
      missKey: string;
      missError: string;
      fallback: PriceFallback | null;
    }
);

export interface CloseOnDate {
  close: string;
  currency: string;
  date: string;
}

export type HistoricalClosePlan =
  | { answer: CloseOnDate | null }
  | { fetch: { source: PriceSource; sourceTicker: string; from: string; to: string } };

export interface AssetStats {
  totalAssets: number;
  localAssets: number;
  externalAssets: number;
  assetsByType: Record<string, number>;
}

export interface SourceBackoff {
  sources: {
    id: string;
    name: string;
    remainingMs: number;
    lastAttemptAt: number | null;
    lastError: string | null;
    nextAttemptAt: number | null;
  }[];
  earliestRemainingMs: number;
  readyToRetry: string[];
}

export type SourceState = "failed" | "never" | "stale" | "ok";

export type TickerPriceState =
  | "ok"
  | "not-in-sheet"
  | "inactive-row"
  | "sheet-loading"
  | "unreadable"
  | "source-error"
  | "no-source"
  | "not-checked";

export interface SourceStatusRow {
  id: string;
  name: string;
  lastSuccessAt: number | null;
  ok: number;
  missing: number;
  state: SourceState;
  error: string | null;
  nextAttemptAt: number | null;
  problem: boolean;
}

export interface TickerStatusRow {
  ticker: string;
  benchmark: boolean;
  sourceId: string | null;
  sourceName: string | null;
  sourceKind: string | null;
  priceDate: string | null;
  priceSource: string | null;
  state: TickerPriceState;
  detail: string | null;
  nextAttemptAt: number | null;
  problem: boolean;
}

export interface PriceStatusSummary {
  overall: { kind: "ok"; since: number | null } | { kind: "problem" };
  sources: SourceStatusRow[];
  tickers: TickerStatusRow[];
}

export interface NbpStatus {
  state: "unknown" | "ok" | "failed";
  lastAt: number | null;
  networkError: boolean;
}

export type FxRoute = "direct" | "proxy";

export interface SourcelessAsset {
  assetId: string;
  ticker: string;
  name: string;
  lastPriceDate: string | null;
}

export interface HistoryImportRow {
  ticker: string;
  date: string;
  close: string;
  currency: string;
  low: string | null;
  high: string | null;
}

export interface HistoryImportPreview {
  role: "historia_mies" | "historia_rok";
  instruments: { ticker: string; from: string; to: string; rows: number; inPortfolio: boolean }[];
  rejected: { line: number; reason: string }[];
  skippedNoCurrency: string[];
  rows: HistoryImportRow[];
}

export function searchInstruments(query: string): SearchHit[] {
  return runCommand("market.search", { query });
}

export function priceRouteFor(ticker: string, hint?: PriceHint | undefined): PriceRoute {
  return runCommand("market.route", { ticker, hint: hint ?? null });
}

export function latestPricePlan(args: {
  ticker: string;
  hint?: PriceHint | undefined;
  forceSources?: string[];
  lastMissAt?: number | null;
  now: number;
  demo: boolean;
}): LatestPricePlan {
  return runCommand("market.latestPricePlan", {
    ...args,
    hint: args.hint ?? null,
    lastMissAt: args.lastMissAt ?? null,
  });
}

/** A write: the bond route's 100 PLN, cached at most every 5 minutes. */
export function virtualBondPrice(ticker: string, now: number, localToday: string): PlannedPrice {
  return runCommand("market.virtualBondPrice", { ticker, now, localToday });
}

/** A write; throws "Asset <ticker> already exists in database". */
export function saveExternalAssetRow(hit: SearchHit, now: number): Record<string, unknown> {
  return runCommand("market.saveExternalAsset", { hit, now });
}

export function assetStats(): AssetStats {
  return runCommand("market.stats");
}

export function historicalClosePlan(
  ticker: string,
  date: string,
  earlierToday: string,
): HistoricalClosePlan {
  return runCommand("market.historicalClosePlan", {
    ticker,
    date,
    earlierToday,
  });
}

/** A write: stores fetched closes as "sync" and answers with the one on or before `date`. */
export function storeFetchedCloses(
  ticker: string,
  date: string,
  closes: { date: string; close: string; currency: string }[],
): CloseOnDate | null {
  return runCommand("market.storeFetchedCloses", { ticker, date, closes });
}

export function hasStoredPriceHistory(ticker: string): boolean {
  return runCommand("market.hasPriceHistory", { ticker });
}

export function priceSourceBackoff(now: number): SourceBackoff {
  return runCommand("prices.backoff", { now });
}

export function readPriceStatusReport(now: number): {
  summary: PriceStatusSummary;
  sourceNames: { id: string; name: string }[];
} {
  return runCommand("prices.status", { now });
}

export function readNbpStatusReport(nbpHost: string): { nbp: NbpStatus; fxSource: FxRoute } {
  return runCommand("prices.nbpStatus", { nbpHost });
}

export function sourcelessAssets(): SourcelessAsset[] {
  return runCommand("prices.sourcelessAssets");
}

/** Throws SheetTemplateError for a file that is not a history tab. */
export function parseHistoryImport(text: string): HistoryImportPreview {
  return runCommand("historyImport.parse", { text });
}

/** A write in one transaction; the number of rows stored. */
export function saveHistoryImportRows(preview: HistoryImportPreview): number {
  return runCommand("historyImport.save", { preview }).stored;
}

declare module "./run" {
  interface Commands {
    "market.search": { args: { query: string }; result: SearchHit[] };
    "market.route": { args: { ticker: string; hint: PriceHint | null }; result: PriceRoute };
    "market.latestPricePlan": {
      args: {
        hint: PriceHint | null;
        lastMissAt: number | null;
        ticker: string;
        forceSources?: string[];
        now: number;
        demo: boolean;
      };
      result: LatestPricePlan;
    };
    "market.virtualBondPrice": {
      args: { ticker: string; now: number; localToday: string };
      result: PlannedPrice;
    };
    "market.saveExternalAsset": {
      args: { hit: SearchHit; now: number };
      result: Record<string, unknown>;
    };
    "market.stats": { args: null; result: AssetStats };
    "market.historicalClosePlan": {
      args: { ticker: string; date: string; earlierToday: string };
      result: HistoricalClosePlan;
    };
    "market.storeFetchedCloses": {
      args: {
        ticker: string;
        date: string;
        closes: { date: string; close: string; currency: string }[];
      };
      result: CloseOnDate | null;
    };
    "market.hasPriceHistory": { args: { ticker: string }; result: boolean };
    "prices.backoff": { args: { now: number }; result: SourceBackoff };
    "prices.status": { args: { now: number }; result: ReturnType<typeof readPriceStatusReport> };
    "prices.nbpStatus": {
      args: { nbpHost: string };
      result: { nbp: NbpStatus; fxSource: FxRoute };
    };
    "prices.sourcelessAssets": { args: null; result: SourcelessAsset[] };
    "historyImport.parse": { args: { text: string }; result: HistoryImportPreview };
    "historyImport.save": { args: { preview: HistoryImportPreview }; result: { stored: number } };
  }
}
