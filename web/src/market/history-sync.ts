// The history sync: a background job that reads the due sheet history tabs, then fetches the
// own-sourced price series and the NBP rate series the portfolio needs, and stores them with
// their coverage. One job at a time; a request during a run makes it run once more.
import type { SeriesSyncState } from "../core";
import {
  listPriceSources,
  markSheetHistoryRead,
  storePriceSeries,
  type PriceRow,
} from "../core/source";
import { earlierCalendarDate, getQueryDb, mutateDatabase } from "../lib/db";
import { isNetworkBlocked } from "../network/logged-fetch";
import { OwnSourceClient, type HistoryBodyCache } from "../sources/own-source-client";
import { readSheetHistoryTabs, sheetHistoryDue } from "../sources/sheet-history";
import { NbpClient, type NbpRate } from "./nbp-client";

export type { SeriesSyncState } from "../core";

/** Series fetched at once. */
export const HISTORY_SYNC_CONCURRENCY = 2;

/** Runs `work` over the items with at most `limit` running at once, in order of start. */
async function runLimited<T>(items: T[], limit: number, work: (item: T) => Promise<void>) {
  let next = 0;
  const worker = async () => {
    for (let index = next++; index < items.length; index = next++) {
      await work(items[index] as T);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
}

export class HistorySyncService {
  inFlight: Promise<void> | null = null;
  rerunRequested = false;

  private static instance: HistorySyncService | null = null;

  static getInstance(): HistorySyncService {
    HistorySyncService.instance ??= new HistorySyncService();
    return HistorySyncService.instance;
  }

  /** Starts a run, or asks the running one to run again; callers need not wait. */
  ensureHistory(): Promise<void> {
    if (isNetworkBlocked()) return Promise.resolve();
    if (this.inFlight) {
      this.rerunRequested = true;
      return this.inFlight;
    }
    const job = this.runUntilSettled().finally(() => {
      this.inFlight = null;
    });
    this.inFlight = job;
    return job;
  }

  getSyncState(): { series: SeriesSyncState[] } {
    return { series: this.neededSeries(Date.now()) };
  }

  /** The needed series with their rows and gaps, computed now from the database. */
  neededSeries(now: number): SeriesSyncState[] {
    return getQueryDb().historyNeededSeries(now, earlierCalendarDate(new Date(now)));
  }

  private async runUntilSettled(): Promise<void> {
    do {
      this.rerunRequested = false;
      await this.run();
    } while (this.rerunRequested);
  }

  private async run(): Promise<void> {
    try {
      await this.readSheetHistory();
      const isPrice = (series: SeriesSyncState) => series.seriesKey.startsWith("PX:");
      const prices = this.neededSeries(Date.now()).filter((s) => s.due && isPrice(s));
      const cache: HistoryBodyCache = new Map();
      await runLimited(prices, HISTORY_SYNC_CONCURRENCY, (series) =>
        this.syncPrices(series, cache),
      );
      // Again: the closes just stored may name new currencies.
      const rates = this.neededSeries(Date.now()).filter((s) => s.due && !isPrice(s));
      await runLimited(rates, HISTORY_SYNC_CONCURRENCY, (series) => this.syncFx(series));
    } catch (error) {
      console.error("[HISTORY] Sync failed:", error);
    }
  }

  /** Reads the history tabs of every sheet source that is due; a failure waits 7 days too. */
  private async readSheetHistory(): Promise<void> {
    for (const source of listPriceSources()) {
      if (!sheetHistoryDue(source, Date.now())) continue;
      try {
        await readSheetHistoryTabs(source);
      } catch (error) {
        console.error(`[HISTORY] ${source.name}: history tabs not read:`, error);
        try {
          const now = Date.now();
          await mutateDatabase(() => markSheetHistoryRead(source.id, now));
          source.historyReadAt = now;
        } catch (failure) {
          console.error(`[HISTORY] Could not record ${source.name} history failure:`, failure);
        }
      }
    }
  }

  private syncPrices(series: SeriesSyncState, cache: HistoryBodyCache): Promise<void> {
    const route = series.route;
    const source = route ? listPriceSources().find((row) => row.id === route.sourceId) : undefined;
    const ticker = series.ticker ?? series.seriesKey.slice(3);
    return this.syncSeries<PriceRow>(
      series,
      (gap) => {
        if (!source || !route) return Promise.reject(new Error("Price source not found"));
        return OwnSourceClient.getInstance().fetchHistory(source, route.sourceTicker, gap, cache);
      },
      (rows, now) =>
        storePriceSeries({
          seriesKey: series.seriesKey,
          ticker,
          neededFrom: series.neededFrom,
          neededTo: series.neededTo,
          rows: rows.map((row) => ({ date: row.date, close: row.price })),
          now,
        }),
    );
  }

  private syncFx(series: SeriesSyncState): Promise<void> {
    const client = NbpClient.getInstance();
    return this.syncSeries<NbpRate>(
      series,
      (gap) => client.fetchMidRateRange(series.currency, gap.from, gap.to),
      (rows, now) => getQueryDb().historyStoreRateSeries(series, rows, now),
    );
  }

  /**
   * Fetches every gap, then stores the rows with the coverage in one transaction (a never-covered
   * series that got nothing is recorded as "no-data" by the core); a failure is recorded instead.
   */
  private async syncSeries<Row>(
    series: SeriesSyncState,
    fetchGap: (gap: { from: string; to: string }) => Promise<Row[]>,
    store: (rows: Row[], now: number) => boolean,
  ): Promise<void> {
    let errorText: string;
    try {
      const rows: Row[] = [];
      for (const gap of series.gaps) rows.push(...(await fetchGap(gap)));
      await mutateDatabase(() => store(rows, Date.now()));
      return;
    } catch (error) {
      console.error(`[HISTORY] ${series.seriesKey} sync failed:`, error);
      errorText = error instanceof Error ? error.message : String(error);
    }
    try {
      await mutateDatabase((db) =>
        db.historyRecordFailure(series.seriesKey, errorText, Date.now()),
      );
    } catch (error) {
      console.error(`[HISTORY] Could not record ${series.seriesKey} failure:`, error);
    }
  }
}
