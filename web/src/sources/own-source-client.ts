// The one client of the user's own price sources: fetches through the logged fetch (identical
// requests in flight share one fetch), shares one whole-document read among concurrent callers,
// runs the reads of a per-ticker source one after another, and stores what a read brought back.
// What is parsed and what is written are core commands; this file holds the waiting.
import { OwnSourceError } from "../core";
import {
  buildSourceRequest,
  claimedAssetsOf,
  countSheetRows,
  detectSourceSeparator,
  hostNotAllowedMessage,
  maskSourceKey as maskKeyInCore,
  parseSourceBody,
  persistCurrentPrices,
  recordSourceAttempt,
  sourceShape,
  tickerPriceStatuses,
  type Amount,
  type DroppedRow,
  type PriceAtDate,
  type PriceRow,
  type PriceSource,
  type StoredPriceStatus,
} from "../core/source";
import {
  addDays,
  bookkeepingWrite,
  earlierCalendarDate,
  localDateString,
  mutateDatabase,
} from "../lib/db";
import { isAllowedSourceHost } from "../network/destinations";
import {
  isNetworkBlocked,
  loggedFetch,
  networkBlockedError,
  type RequestPurpose,
} from "../network/logged-fetch";
import { allBenchmarkTickers } from "../lib/settings/store";
import { rememberHead } from "./tab-heads";

export type OwnSourcePurpose = Extract<
  RequestPurpose,
  "own-source-price" | "own-source-history" | "own-source-test"
>;

/** A response whose status is not 2xx. */
export class HttpStatusError extends Error {
  readonly status: number;
  constructor(status: number) {
    super(`HTTP ${status}`);
    this.name = "HttpStatusError";
    this.status = status;
  }
}

export interface CurrentPrice {
  price: Amount;
  currency: string;
  /** The date of the newest row read for the ticker. */
  asOfDate: string;
}

export interface SourceAsset {
  ticker: string;
  sourceTicker: string;
}

export interface RequestParams {
  sourceTicker?: string;
  from?: string;
  to?: string;
}

export type SourceTestResult =
  | {
      rows: number;
      first: string;
      newest: string;
      newestPrice: Amount;
      detectedSeparator?: "." | ",";
      dropped?: DroppedRow[];
    }
  | { kind: string; [field: string]: unknown };

/** Fetched bodies of one history sync run, by request. */
export type HistoryBodyCache = Map<string, Promise<string>>;

export const OWN_SOURCE_TIMEOUT_MS = 10_000;
/** Per-ticker requests of one current read; the rest wait for a later call. */
export const PER_TICKER_READ_LIMIT = 20;
const RANGE_DAYS = 10;

/** Every occurrence of the source's key, raw and URL-encoded, replaced by "***". */
export function maskSourceKey(text: string, source: PriceSource): string {
  return source.apiKey ? maskKeyInCore(text, source) : text;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The error with the key masked in its message (the same object where it can be changed). */
function masked(error: unknown, source: PriceSource): unknown {
  if (!(error instanceof Error)) return new Error(maskSourceKey(String(error), source));
  const text = maskSourceKey(error.message, source);
  if (text !== error.message) error.message = text;
  return error;
}

function isNotInSheet(error: unknown): boolean {
  return (
    (error instanceof HttpStatusError && error.status === 404) ||
    (error instanceof OwnSourceError && error.detail.kind === "NoRowsForTicker")
  );
}

function activeRowsOf(error: unknown): number | undefined {
  if (error instanceof OwnSourceError && error.detail.kind === "TooManyActiveRows") {
    const active = error.detail["active"];
    return typeof active === "number" ? active : undefined;
  }
  return undefined;
}

/** The failure record of the settings dialog's test. */
export function describeSourceError(
  error: unknown,
  source: PriceSource,
): { kind: string; [field: string]: unknown } {
  if (error instanceof OwnSourceError) return { ...error.detail };
  if (error instanceof HttpStatusError) return { kind: "http", status: error.status };
  return { kind: "network", message: maskSourceKey(messageOf(error), source) };
}

export class OwnSourceClient {
  private static instance: OwnSourceClient | null = null;

  /** Pending body of each exact request: source id, a zero character, the URL. */
  private readonly inFlight = new Map<string, Promise<string>>();
  /** The last queued current read of each per-ticker source. */
  private readonly perTickerQueue = new Map<string, Promise<unknown>>();
  /** The pending current read of each whole-document source. */
  private readonly sheetInFlight = new Map<string, Promise<Map<string, CurrentPrice>>>();

  static getInstance(): OwnSourceClient {
    OwnSourceClient.instance ??= new OwnSourceClient();
    return OwnSourceClient.instance;
  }

  /** A fresh instance in place of the page's one; for tests. */
  static resetForTests(): void {
    OwnSourceClient.instance = null;
  }

  /**
   * The body of the source's request. The address is read again with the browser's own URL
   * parser just before the fetch, and the fetch uses that parser's serialisation, so the host
   * checked is the host contacted.
   */
  fetchBody(
    source: PriceSource,
    params: RequestParams,
    purpose: OwnSourcePurpose,
  ): Promise<string> {
    if (isNetworkBlocked()) return Promise.reject(networkBlockedError());
    let url: URL;
    let request: ReturnType<typeof buildSourceRequest>;
    try {
      request = buildSourceRequest(source, params);
      url = new URL(request.url);
      if (
        url.protocol !== "https:" ||
        url.port !== "" ||
        url.username !== "" ||
        url.password !== "" ||
        !isAllowedSourceHost(url.hostname, { allowTestHosts: false })
      ) {
        throw new OwnSourceError(hostNotAllowedMessage(url.host), {
          kind: "HostNotAllowed",
          host: url.host,
        });
      }
    } catch (error) {
      return Promise.reject(error instanceof Error ? error : new Error(String(error)));
    }
    const address = url.href;
    const key = `${source.id}\u0000${address}`;
    const pending = this.inFlight.get(key);
    if (pending) return pending;
    const started = this.request(address, request.headers, request.secret, purpose)
      .then((body) => {
        // Addresses that carry a key are not kept.
        if (request.secret === undefined) rememberHead(address, body);
        return body;
      })
      .finally(() => {
        this.inFlight.delete(key);
      });
    this.inFlight.set(key, started);
    return started;
  }

  private async request(
    address: string,
    headers: Record<string, string> | null,
    secret: string | undefined,
    purpose: OwnSourcePurpose,
  ): Promise<string> {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), OWN_SOURCE_TIMEOUT_MS);
    try {
      const response = await loggedFetch(
        address,
        headers ? { headers, signal: controller.signal } : { signal: controller.signal },
        purpose,
        secret === undefined ? {} : { secret },
      );
      if (!response.ok) throw new HttpStatusError(response.status);
      return await response.text();
    } catch (error) {
      if (error instanceof Error && error.name === "AbortError") throw new Error("Request timeout");
      throw error;
    } finally {
      clearTimeout(timer);
    }
  }

  /** Stores the attempt on the source row and on the record the caller holds; never throws. */
  async recordAttempt(
    source: PriceSource,
    error: string | null,
    activeRows?: number,
    tickers: string[] = [],
  ): Promise<void> {
    const now = Date.now();
    try {
      const { lastError } = await bookkeepingWrite(() =>
        recordSourceAttempt({
          sourceId: source.id,
          error,
          ...(activeRows === undefined ? {} : { activeRows }),
          tickers,
          now,
        }),
      );
      source.lastAttemptAt = now;
      source.lastError = lastError;
      if (error === null) source.lastSuccessAt = now;
      if (activeRows !== undefined) source.activeRows = activeRows;
    } catch (failure) {
      console.error(`[OWN-SOURCE] Could not record attempt of ${source.name}:`, failure);
    }
  }

  claimedAssets(source: PriceSource): SourceAsset[] {
    return claimedAssetsOf(source);
  }

  /** Current prices of the assets; throws when the source fails. */
  async fetchCurrent(
    source: PriceSource,
    assets: SourceAsset[],
  ): Promise<Map<string, CurrentPrice>> {
    if (sourceShape(source).wholeDocument) {
      const pending = this.sheetInFlight.get(source.id);
      if (pending) {
        const shared = await pending;
        if (assets.every((asset) => shared.has(asset.ticker))) return shared;
        return this.fetchCurrentNow(source, assets);
      }
      const read = this.fetchCurrentNow(source, assets);
      this.sheetInFlight.set(source.id, read);
      try {
        return await read;
      } finally {
        if (this.sheetInFlight.get(source.id) === read) this.sheetInFlight.delete(source.id);
      }
    }
    // A failure of the previous read does not stop this one.
    const previous = this.perTickerQueue.get(source.id) ?? Promise.resolve();
    const read = previous.then(
      () => this.fetchCurrentNow(source, assets),
      () => this.fetchCurrentNow(source, assets),
    );
    this.perTickerQueue.set(
      source.id,
      read.catch(() => undefined),
    );
    return read;
  }

  /** The same read without joining or queueing. */
  async fetchCurrentNow(
    source: PriceSource,
    assets: SourceAsset[],
  ): Promise<Map<string, CurrentPrice>> {
    const today = localDateString();
    const wholeDocument = sourceShape(source).wholeDocument;
    let read: SourceAsset[];
    let benchmarks: string[] = [];
    if (wholeDocument) {
      const byTicker = new Map<string, SourceAsset>();
      for (const asset of assets) byTicker.set(asset.ticker, asset);
      for (const asset of this.claimedAssets(source)) byTicker.set(asset.ticker, asset);
      read = [...byTicker.values()];
      benchmarks = allBenchmarkTickers().filter((ticker) => !byTicker.has(ticker));
    } else {
      read = assets;
    }

    const prices = new Map<string, CurrentPrice>();
    const benchmarkPrices = new Map<string, CurrentPrice>();
    const history: { ticker: string; date: string; price: Amount }[] = [];
    const statuses: { ticker: string; status: StoredPriceStatus; detail: string | null }[] = [];
    let activeRows: number | undefined;

    const take = (ticker: string, rows: PriceRow[], into: Map<string, CurrentPrice>) => {
      const newest = rows[rows.length - 1];
      if (!newest) return;
      into.set(ticker, {
        price: newest.price,
        currency: newest.price.currency,
        asOfDate: newest.date,
      });
      for (const row of rows) history.push({ ticker, date: row.date, price: row.price });
    };

    try {
      if (wholeDocument) {
        const body = await this.fetchBody(source, this.rangeParams(source), "own-source-price");
        if (source.kind === "sheet") activeRows = countSheetRows(body, source.mapping).active;
        const lookups = [...read.map((asset) => asset.sourceTicker), ...benchmarks];
        const answer = tickerPriceStatuses(source, body, lookups, today);
        answer.statuses.forEach((entry, index) => {
          const asset = read[index];
          const ticker = asset ? asset.ticker : entry.ticker;
          statuses.push({ ticker, status: entry.status, detail: entry.detail });
          take(ticker, entry.rows, asset ? prices : benchmarkPrices);
        });
        this.logDropped(source, answer.dropped);
      } else {
        for (const asset of assets.slice(0, PER_TICKER_READ_LIMIT)) {
          let rows: PriceRow[] = [];
          try {
            const body = await this.fetchBody(
              source,
              { sourceTicker: asset.sourceTicker, ...this.rangeParams(source) },
              "own-source-price",
            );
            rows = parseSourceBody(source, body, { today, sourceTicker: asset.sourceTicker }).rows;
          } catch (error) {
            if (!isNotInSheet(error)) throw error;
          }
          statuses.push({
            ticker: asset.ticker,
            status: rows.length > 0 ? "ok" : "not-in-sheet",
            detail: null,
          });
          take(asset.ticker, rows, prices);
        }
      }
    } catch (error) {
      const failure = masked(error, source);
      await this.recordAttempt(source, messageOf(failure), activeRows ?? activeRowsOf(error), [
        ...read.map((asset) => asset.ticker),
        ...benchmarks,
      ]);
      throw failure;
    }

    await this.persistCurrent(source, prices, history, benchmarkPrices, statuses);
    await this.recordAttempt(source, null, activeRows);
    return prices;
  }

  /** {} for a source without a date range, else the last 10 days up to today (local dates). */
  rangeParams(source: PriceSource): RequestParams {
    if (!sourceShape(source).ranged) return {};
    const today = localDateString();
    return { from: addDays(today, -RANGE_DAYS), to: today };
  }

  /** Prices to the cache, forward history and statuses, in one transaction. */
  async persistCurrent(
    source: PriceSource,
    prices: Map<string, CurrentPrice>,
    history: { ticker: string; date: string; price: Amount }[],
    benchmarkPrices: Map<string, CurrentPrice> = new Map(),
    statuses: { ticker: string; status: StoredPriceStatus; detail: string | null }[] = [],
  ): Promise<void> {
    if (prices.size === 0 && benchmarkPrices.size === 0 && statuses.length === 0) return;
    const atDate = (map: Map<string, CurrentPrice>): PriceAtDate[] =>
      [...map].map(([ticker, price]) => ({ ticker, price: price.price, asOfDate: price.asOfDate }));
    await mutateDatabase(() =>
      persistCurrentPrices({
        sourceId: source.id,
        prices: atDate(prices),
        history,
        benchmarks: atDate(benchmarkPrices),
        statuses,
        now: Date.now(),
        lastCompleteDay: earlierCalendarDate(),
      }),
    );
  }

  /**
   * Closes of the ticker before the last complete day (and within the range for a ranged
   * source). Bodies are shared through `cache` by one sync run.
   */
  async fetchHistory(
    source: PriceSource,
    ticker: string,
    range: { from: string; to: string },
    cache?: HistoryBodyCache,
  ): Promise<PriceRow[]> {
    const { wholeDocument, ranged } = sourceShape(source);
    const params: RequestParams = {
      ...(wholeDocument ? {} : { sourceTicker: ticker }),
      ...(ranged ? { from: range.from, to: range.to } : {}),
    };
    const key = [source.id, params.sourceTicker ?? "", params.from ?? "", params.to ?? ""].join(
      "\u0000",
    );
    let body = cache?.get(key);
    if (!body) {
      body = this.fetchBody(source, params, "own-source-history");
      cache?.set(key, body);
    }
    const text = await body;
    const { rows } = parseSourceBody(source, text, {
      today: localDateString(),
      sourceTicker: ticker,
      collectDropped: wholeDocument,
    });
    const lastCompleteDay = earlierCalendarDate();
    return rows.filter(
      (row) =>
        row.date < lastCompleteDay && (!ranged || (row.date >= range.from && row.date <= range.to)),
    );
  }

  /** The settings dialog's test of a source; never throws. */
  async testSource(source: PriceSource, ticker: string): Promise<SourceTestResult> {
    try {
      const body = await this.fetchBody(
        source,
        { sourceTicker: ticker, ...this.rangeParams(source) },
        "own-source-test",
      );
      const wholeDocument = sourceShape(source).wholeDocument;
      let separator = source.mapping.decimalSeparator;
      let detected: "." | "," | undefined;
      if (!separator) {
        detected = detectSourceSeparator(source, body) ?? undefined;
        if (!detected) return { kind: "UnknownDecimalSeparator" };
        separator = detected;
      }
      const parsing = { ...source, mapping: { ...source.mapping, decimalSeparator: separator } };
      const today = localDateString();
      const { rows } = parseSourceBody(parsing, body, {
        today,
        sourceTicker: ticker,
        collectDropped: wholeDocument,
      });
      const first = rows[0];
      const newest = rows[rows.length - 1];
      if (!first || !newest) return { kind: "NoRowsForTicker", ticker };
      const dropped = wholeDocument
        ? (parseSourceBody(parsing, body, { today, collectDropped: true }).dropped ?? [])
        : [];
      return {
        rows: rows.length,
        first: first.date,
        newest: newest.date,
        newestPrice: newest.price,
        ...(detected ? { detectedSeparator: detected } : {}),
        ...(dropped.length > 0 ? { dropped } : {}),
      };
    } catch (error) {
      return describeSourceError(error, source);
    }
  }

  private logDropped(source: PriceSource, dropped: DroppedRow[]): void {
    if (dropped.length === 0) return;
    const entries = [
      ...new Set(dropped.map((row) => `${row.ticker} row ${row.row}: ${row.value}`)),
    ];
    console.warn(`[OWN-SOURCE] ${source.name}: skipped rows`, entries);
  }
}
