// Typed commands of own price sources: records and their checks, the spreadsheet template,
// requests and body parsing, and the instrument catalogue. Bodies are fetched by the page.
import { runCommand } from "./run";

export const SHEET_ROLES = Object.freeze([
  "spis",
  "ceny",
  "katalog",
  "historia_mies",
  "historia_rok",
] as const);

export type SheetRole = (typeof SHEET_ROLES)[number];

export const PRICEABLE_ASSET_TYPES = Object.freeze([
  "STOCK",
  "BOND",
  "ETF",
  "CRYPTO",
  "COMMODITY",
  "REAL_ESTATE",
] as const);

export type PriceableAssetType = (typeof PRICEABLE_ASSET_TYPES)[number];

export const REFRESH_INTERVAL_OPTIONS = Object.freeze([15, 60, 1440] as const);

export type PriceSourceKind = "json" | "csv" | "sheet";

export type CatalogField =
  | "ticker"
  | "googleTicker"
  | "isin"
  | "name"
  | "type"
  | "listingCurrency"
  | "assetClass"
  | "region"
  | "marketType"
  | "theme"
  | "exposureCurrency";

export interface SheetDescriptor {
  key: string;
  roles: Partial<Record<SheetRole, string>>;
  version: 1;
  catalogColumns: Record<CatalogField, string>;
}

interface MappingCommon {
  /** Decimal text above zero. */
  factor: string;
  currency?: string;
  decimalSeparator?: "." | ",";
}

export interface JsonMapping extends MappingCommon {
  rowsPath: string;
  datePath: string;
  pricePath: string;
  currencyPath?: string;
  tickerPath?: string;
}

export interface ColumnMapping extends MappingCommon {
  priceColumn: string;
  tickerColumn?: string;
  dateColumn?: string;
  currencyColumn?: string;
  delimiter: "," | ";" | "\t" | "auto";
  hasHeader: true;
  sheet?: SheetDescriptor;
}

export type PriceMapping = JsonMapping | ColumnMapping;

/** One row of price_sources in program form. */
export interface PriceSource {
  id: string;
  name: string;
  kind: PriceSourceKind;
  urlTemplate: string;
  apiKey: string | null;
  headers: Record<string, string> | null;
  mapping: PriceMapping;
  assetTypes: PriceableAssetType[];
  tickerMap: Record<string, string>;
  minRefreshMinutes: number;
  position: number;
  lastAttemptAt: number | null;
  lastError: string | null;
  activeRows: number | null;
  historyReadAt: number | null;
  lastSuccessAt: number | null;
  createdAt: number;
  updatedAt: number;
}

/** A source as the settings form sends it; the core checks and normalises every field. */
export interface PriceSourceInput {
  name: string;
  kind: string;
  urlTemplate: string;
  apiKey?: string | null;
  headers?: Record<string, string> | null;
  mapping: Record<string, unknown>;
  currency?: string;
  factor?: string;
  decimalSeparator?: string;
  assetTypes: string[];
  tickerMap?: Record<string, string>;
  minRefreshMinutes?: number;
  activeRows?: number | null;
}

export type SourceCheck =
  | { ok: true; data: Record<string, unknown> }
  | { ok: false; error: string; fieldErrors: Record<string, string> };

export interface MovedType {
  type: string;
  from: string;
}

export interface Amount {
  amount: string;
  currency: string;
}

export interface PriceRow {
  date: string;
  price: Amount;
  ticker?: string;
}

export interface DroppedRow {
  ticker: string;
  row: number;
  value: string;
  reason: string;
}

export type TickerPriceStatus =
  "ok" | "inactive-row" | "not-in-sheet" | "sheet-loading" | "unreadable";

export interface SourceRequest {
  url: string;
  headers: Record<string, string> | null;
  /** The URL-encoded key as it stands in the address, for the request log to mask. */
  secret?: string;
}

export interface CatalogEntry {
  ticker: string;
  name: string;
  dimensions: Record<string, string>;
  googleTicker?: string;
  isin?: string;
  type?: string;
  listingCurrency?: string;
}

export type RoleStatus =
  | { state: "missing" }
  | { state: "recognized"; gid: string }
  | { state: "found"; gid: string }
  | { state: "error"; gid: string; message: string };

export type IndexInspection =
  | { ok: false; kind: "unpublished" | "index"; message: string }
  | {
      ok: true;
      roles: Partial<Record<SheetRole, string>>;
      status: Record<Exclude<SheetRole, "spis">, RoleStatus>;
    };

export interface PricesInspection {
  rows: number;
  tickers: number;
  dropped: DroppedRow[];
  decimalSeparator: "." | "," | null;
  active: number;
  inactiveHeld: string[];
}

export interface CatalogSummary {
  count: number;
  warnings: string[];
}

export interface HistoryTabRow {
  ticker: string;
  date: string;
  close: string;
  currency?: string;
  low?: string;
  high?: string;
}

interface RequestParams {
  sourceTicker?: string;
  from?: string;
  to?: string;
}

// Records and their checks.

export function listPriceSources(): PriceSource[] {
  return runCommand("sources.list");
}

export function checkPriceSource(input: PriceSourceInput): SourceCheck {
  return runCommand("sources.check", { input });
}

/** The check of the sources inside a backup: the same rules as a save, without the key. */
export function checkBackupSources(sources: unknown): SourceCheck {
  return runCommand("sources.checkBackup", { sources });
}

/** The form turned into a transient source for the dialog's test, or the reason it cannot run. */
export function prepareSourceTest(
  input: PriceSourceInput,
): { ok: true; source: PriceSource } | { ok: false; kind: "invalid"; message: string } {
  return runCommand("sources.prepareTest", { input });
}

export function needsApiKey(source: PriceSource): boolean {
  return runCommand("sources.needsApiKey", { source });
}

export function isHostNotAllowedMessage(text: string): boolean {
  return runCommand("sources.isHostNotAllowedMessage", { text });
}

/** Throws ValidationError (first message) or RefusedError ("Najwyżej 2 własne źródła", ...). */
export function savePriceSource(
  input: PriceSourceInput,
  id: string | null,
  now: number,
): { id: string; moved: MovedType[] } {
  return runCommand("sources.save", { input, id, now });
}

/** Deletes the source with its catalogue and price statuses; cached prices stay. */
export function deletePriceSource(id: string): void {
  runCommand("sources.delete", { id });
}

export function setPriceSourceTypes(
  id: string,
  types: string[],
  now: number,
): { moved: MovedType[] } {
  return runCommand("sources.setTypes", { id, types, now });
}

// Requests and bodies.

/**
 * The request of a source; throws OwnSourceError MissingApiKey or HostNotAllowed. The page
 * checks the host again with its own URL parser just before it fetches.
 */
export function buildSourceRequest(source: PriceSource, params: RequestParams): SourceRequest {
  return runCommand("sources.buildRequest", { source, ...params });
}

/** The Polish message of a refused host (with its port when it has one). */
export function hostNotAllowedMessage(host: string): string {
  return runCommand("sources.hostNotAllowedMessage", { host });
}

/** Whether one body holds every ticker (no {TICKER}) and whether the address takes a range. */
export function sourceShape(source: Pick<PriceSource, "urlTemplate">): {
  wholeDocument: boolean;
  ranged: boolean;
} {
  return runCommand("sources.shape", { source: { urlTemplate: source.urlTemplate } });
}

/** The stored assets whose price this source alone would give (not manual, not treasury bonds). */
export function claimedAssetsOf(
  source: Pick<PriceSource, "assetTypes" | "tickerMap">,
): { ticker: string; sourceTicker: string }[] {
  return runCommand("sources.claimedAssets", {
    source: { assetTypes: source.assetTypes, tickerMap: source.tickerMap },
  });
}

export function maskSourceKey(text: string, source: PriceSource): string {
  return runCommand("sources.maskKey", { text, source });
}

/** Rows of a body; with collectDropped, rows of other tickers that fail are listed, not thrown. */
export function parseSourceBody(
  source: Pick<PriceSource, "kind" | "mapping">,
  body: string,
  options: { today: string; sourceTicker?: string; collectDropped?: boolean },
): { rows: PriceRow[]; dropped?: DroppedRow[] } {
  return runCommand("sources.parseBody", { source, body, ...options });
}

/** The status of each ticker in one whole-document body, with one shared dropped list. */
export function tickerPriceStatuses(
  source: Pick<PriceSource, "kind" | "mapping">,
  body: string,
  tickers: string[],
  today: string,
): {
  statuses: {
    ticker: string;
    status: TickerPriceStatus;
    detail: string | null;
    rows: PriceRow[];
  }[];
  dropped: DroppedRow[];
} {
  return runCommand("sources.tickerStatuses", { source, body, tickers, today });
}

export function countSheetRows(
  body: string,
  mapping: PriceMapping,
): { active: number; inactive: string[] } {
  return runCommand("sources.countSheetRows", { body, mapping });
}

export function detectSourceSeparator(
  source: Pick<PriceSource, "kind" | "mapping">,
  body: string,
): "." | "," | null {
  return runCommand("sources.detectSeparator", { source, body });
}

// What a read of a source stores (each inside the page's write path).

export interface PriceAtDate {
  ticker: string;
  price: Amount;
  asOfDate: string;
}

export type StoredPriceStatus = TickerPriceStatus | "source-error";

/** Current prices into the cache, forward history, statuses: one transaction. */
export function persistCurrentPrices(args: {
  sourceId: string;
  prices: PriceAtDate[];
  history: { ticker: string; date: string; price: Amount }[];
  benchmarks: PriceAtDate[];
  statuses: { ticker: string; status: StoredPriceStatus; detail: string | null }[];
  now: number;
  lastCompleteDay: string;
}): void {
  runCommand("sources.persistCurrent", args);
}

/** The attempt fields of the source (and "source-error" for the tickers of a failure). */
export function recordSourceAttempt(args: {
  sourceId: string;
  error: string | null;
  activeRows?: number;
  tickers: string[];
  now: number;
}): { lastError: string | null } {
  return runCommand("sources.recordAttempt", args);
}

/** The per-ticker statuses a source's reads stored, by ticker. */
export function priceStatusesOf(
  id: string,
): { ticker: string; status: StoredPriceStatus; detail: string | null; checkedAt: number }[] {
  return runCommand("sources.priceStatuses", { id });
}

// The own-source half of the history sync.

/** Stores fetched closes of a price series as "sync" with its coverage; false for "no-data". */
export function storePriceSeries(args: {
  seriesKey: string;
  ticker: string;
  neededFrom: string;
  neededTo: string;
  rows: { date: string; close: Amount }[];
  now: number;
}): boolean {
  return runCommand("sources.storePriceSeries", args).stored;
}

/** The history tabs of a sheet source and whether they are due to be read (7 days). */
export function sheetHistoryPlan(
  source: PriceSource,
  now: number,
): { due: boolean; tabs: { role: "historia_mies" | "historia_rok"; gid: string; url: string }[] } {
  return runCommand("sources.historyTabs", { source, now });
}

export interface SheetHistoryCounts {
  rows: number;
  rejected: number;
  skipped: number;
}

/** Reads the fetched history tabs into price_history as "sheet" and sets historyReadAt. */
export function storeSheetHistory(
  id: string,
  tabs: { role: string; gid: string; text: string }[],
  now: number,
): SheetHistoryCounts {
  return runCommand("sources.storeSheetHistory", { id, tabs, now });
}

export function markSheetHistoryRead(id: string, now: number): void {
  runCommand("sources.markHistoryRead", { id, now });
}

// The spreadsheet template.

/** Throws SheetTemplateError NotPublishedLink. */
export function parsePublishedLink(link: string): { key: string } {
  return runCommand("sheets.parsePublishedLink", { link });
}

export function sheetCsvUrl(key: string, gid?: string): string {
  return runCommand("sheets.csvUrl", { key, gid: gid ?? null });
}

export function parseSheetIndex(text: string): Partial<Record<SheetRole, string>> {
  return runCommand("sheets.parseIndex", { text });
}

export function parseHistoryTab(
  text: string,
  role: "historia_mies" | "historia_rok",
  options: { gid?: string; decimalSeparator?: "." | "," | null } = {},
): { rows: HistoryTabRow[]; rejected: { line: number; reason: string }[] } {
  return runCommand("sheets.parseHistoryTab", {
    text,
    role,
    gid: options.gid ?? null,
    decimalSeparator: options.decimalSeparator ?? null,
  });
}

/** Reads the fetched first tab: not published, an unreadable index, or the roles found. */
export function inspectSheetIndex(text: string): IndexInspection {
  return runCommand("sheets.inspectIndex", { text });
}

/** Reads the fetched prices tab; throws the template or source error that fails it. */
export function inspectPricesTab(args: {
  key: string;
  gid: string;
  text: string;
  columns: { ticker?: string; price?: string; currency?: string; date?: string };
  heldTickers: string[];
  today: string;
}): PricesInspection {
  return runCommand("sheets.inspectPrices", args);
}

export function inspectCatalogTab(
  text: string,
  columns: Partial<Record<CatalogField, string>>,
  gid?: string,
): CatalogSummary {
  return runCommand("sheets.inspectCatalog", { text, columns, gid: gid ?? null });
}

// The instrument catalogue.

/** The katalog tab to fetch; throws before any fetch when the source has none. */
export function catalogTab(sourceId: string): { url: string; gid: string } {
  return runCommand("catalog.tab", { id: sourceId });
}

/** Replaces the source's catalogue with the fetched tab in one transaction. */
export function storeCatalog(sourceId: string, text: string, now: number): CatalogSummary {
  return runCommand("catalog.store", { id: sourceId, text, now });
}

export function searchCatalogEntries(query: string): CatalogEntry[] {
  return runCommand("catalog.search", { query });
}

export function catalogCounts(): Record<string, { count: number; refreshedAt: number | null }> {
  return runCommand("catalog.counts");
}

declare module "./run" {
  interface Commands {
    "sources.list": { args: null; result: PriceSource[] };
    "sources.check": { args: { input: PriceSourceInput }; result: SourceCheck };
    "sources.checkBackup": { args: { sources: unknown }; result: SourceCheck };
    "sources.prepareTest": {
      args: { input: PriceSourceInput };
      result: { ok: true; source: PriceSource } | { ok: false; kind: "invalid"; message: string };
    };
    "sources.needsApiKey": { args: { source: PriceSource }; result: boolean };
    "sources.isHostNotAllowedMessage": { args: { text: string }; result: boolean };
    "sources.save": {
      args: { input: PriceSourceInput; id: string | null; now: number };
      result: { id: string; moved: MovedType[] };
    };
    "sources.delete": { args: { id: string }; result: unknown };
    "sources.setTypes": {
      args: { id: string; types: string[]; now: number };
      result: { moved: MovedType[] };
    };
    "sources.buildRequest": {
      args: { sourceTicker?: string; from?: string; to?: string; source: PriceSource };
      result: SourceRequest;
    };
    "sources.hostNotAllowedMessage": { args: { host: string }; result: string };
    "sources.shape": {
      args: { source: { urlTemplate: string } };
      result: {
        wholeDocument: boolean;
        ranged: boolean;
      };
    };
    "sources.claimedAssets": {
      args: {
        source: {
          assetTypes: ("STOCK" | "BOND" | "ETF" | "CRYPTO" | "COMMODITY" | "REAL_ESTATE")[];
          tickerMap: Record<string, string>;
        };
      };
      result: { ticker: string; sourceTicker: string }[];
    };
    "sources.maskKey": { args: { text: string; source: PriceSource }; result: string };
    "sources.parseBody": {
      args: {
        today: string;
        sourceTicker?: string;
        collectDropped?: boolean;
        source: Pick<PriceSource, "kind" | "mapping">;
        body: string;
      };
      result: {
        rows: PriceRow[];
        dropped?: DroppedRow[];
      };
    };
    "sources.tickerStatuses": {
      args: {
        source: Pick<PriceSource, "kind" | "mapping">;
        body: string;
        tickers: string[];
        today: string;
      };
      result: ReturnType<typeof tickerPriceStatuses>;
    };
    "sources.countSheetRows": {
      args: { body: string; mapping: PriceMapping };
      result: {
        active: number;
        inactive: string[];
      };
    };
    "sources.detectSeparator": {
      args: { source: Pick<PriceSource, "kind" | "mapping">; body: string };
      result: "." | "," | null;
    };
    "sources.persistCurrent": {
      args: {
        sourceId: string;
        prices: PriceAtDate[];
        history: { ticker: string; date: string; price: Amount }[];
        benchmarks: PriceAtDate[];
        statuses: { ticker: string; status: StoredPriceStatus; detail: string | null }[];
        now: number;
        lastCompleteDay: string;
      };
      result: unknown;
    };
    "sources.recordAttempt": {
      args: {
        sourceId: string;
        error: string | null;
        activeRows?: number;
        tickers: string[];
        now: number;
      };
      result: { lastError: string | null };
    };
    "sources.priceStatuses": { args: { id: string }; result: ReturnType<typeof priceStatusesOf> };
    "sources.storePriceSeries": {
      args: {
        seriesKey: string;
        ticker: string;
        neededFrom: string;
        neededTo: string;
        rows: { date: string; close: Amount }[];
        now: number;
      };
      result: { stored: boolean };
    };
    "sources.historyTabs": {
      args: { source: PriceSource; now: number };
      result: ReturnType<typeof sheetHistoryPlan>;
    };
    "sources.storeSheetHistory": {
      args: { id: string; tabs: { role: string; gid: string; text: string }[]; now: number };
      result: SheetHistoryCounts;
    };
    "sources.markHistoryRead": { args: { id: string; now: number }; result: unknown };
    "sheets.parsePublishedLink": { args: { link: string }; result: { key: string } };
    "sheets.csvUrl": { args: { key: string; gid: string | null }; result: string };
    "sheets.parseIndex": { args: { text: string }; result: Partial<Record<SheetRole, string>> };
    "sheets.parseHistoryTab": {
      args: {
        text: string;
        role: "historia_mies" | "historia_rok";
        gid: string | null;
        decimalSeparator: "." | "," | null;
      };
      result: { rows: HistoryTabRow[]; rejected: { line: number; reason: string }[] };
    };
    "sheets.inspectIndex": { args: { text: string }; result: IndexInspection };
    "sheets.inspectPrices": {
      args: {
        key: string;
        gid: string;
        text: string;
        columns: { ticker?: string; price?: string; currency?: string; date?: string };
        heldTickers: string[];
        today: string;
      };
      result: PricesInspection;
    };
    "sheets.inspectCatalog": {
      args: { text: string; columns: Partial<Record<CatalogField, string>>; gid: string | null };
      result: CatalogSummary;
    };
    "catalog.tab": { args: { id: string }; result: { url: string; gid: string } };
    "catalog.store": { args: { id: string; text: string; now: number }; result: CatalogSummary };
    "catalog.search": { args: { query: string }; result: CatalogEntry[] };
    "catalog.counts": {
      args: null;
      result: Record<string, { count: number; refreshedAt: number | null }>;
    };
  }
}
