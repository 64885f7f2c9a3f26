// Typed commands of the market data service: instrument search, price routes, the latest-price
// decision, closes on a date, price status and the price-history import.
import type { PriceSource } from "./sources";
import { runCommand } from "./index";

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
  return runCommand("market.search", { query }) as SearchHit[];
}

export function priceRouteFor(ticker: string, hint?: PriceHint | undefined): PriceRoute {
  return runCommand("market.route", { ticker, hint: hint ?? null }) as PriceRoute;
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
  }) as LatestPricePlan;
}

/** A write: the bond route's 100 PLN, cached at most every 5 minutes. */
export function virtualBondPrice(ticker: string, now: number, localToday: string): PlannedPrice {
  return runCommand("market.virtualBondPrice", { ticker, now, localToday }) as PlannedPrice;
}

/** A write; throws "Asset <ticker> already exists in database". */
export function saveExternalAssetRow(hit: SearchHit, now: number): Record<string, unknown> {
  return runCommand("market.saveExternalAsset", { hit, now }) as Record<string, unknown>;
}

export function assetStats(): AssetStats {
  return runCommand("market.stats") as AssetStats;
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
  }) as HistoricalClosePlan;
}

/** A write: stores fetched closes as "sync" and answers with the one on or before `date`. */
export function storeFetchedCloses(
  ticker: string,
  date: string,
  closes: { date: string; close: string; currency: string }[],
): CloseOnDate | null {
  return runCommand("market.storeFetchedCloses", { ticker, date, closes }) as CloseOnDate | null;
}

export function hasStoredPriceHistory(ticker: string): boolean {
  return runCommand("market.hasPriceHistory", { ticker }) as boolean;
}

export function priceSourceBackoff(now: number): SourceBackoff {
  return runCommand("prices.backoff", { now }) as SourceBackoff;
}

export function readPriceStatusReport(now: number): {
  summary: PriceStatusSummary;
  sourceNames: { id: string; name: string }[];
} {
  return runCommand("prices.status", { now }) as ReturnType<typeof readPriceStatusReport>;
}

export function readNbpStatusReport(nbpHost: string): { nbp: NbpStatus; fxSource: FxRoute } {
  return runCommand("prices.nbpStatus", { nbpHost }) as { nbp: NbpStatus; fxSource: FxRoute };
}

export function sourcelessAssets(): SourcelessAsset[] {
  return runCommand("prices.sourcelessAssets") as SourcelessAsset[];
}

/** Throws SheetTemplateError for a file that is not a history tab. */
export function parseHistoryImport(text: string): HistoryImportPreview {
  return runCommand("historyImport.parse", { text }) as HistoryImportPreview;
}

/** A write in one transaction; the number of rows stored. */
export function saveHistoryImportRows(preview: HistoryImportPreview): number {
  return (runCommand("historyImport.save", { preview }) as { stored: number }).stored;
}
