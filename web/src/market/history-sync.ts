// The history sync: a background job that fetches the NBP rate series the portfolio needs and
// stores them with their coverage. One job at a time; a request during a run makes it run once
// more. Price series and sheet history tabs join when own price sources exist.
import type { SeriesSyncState } from "../core";
import { earlierCalendarDate, getQueryDb, mutateDatabase } from "../lib/db";
import { isNetworkBlocked } from "../network/logged-fetch";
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
      const due = this.neededSeries(Date.now()).filter((series) => series.due);
      await runLimited(due, HISTORY_SYNC_CONCURRENCY, (series) => this.syncFx(series));
    } catch (error) {
      console.error("[HISTORY] Sync failed:", error);
    }
  }

  private syncFx(series: SeriesSyncState): Promise<void> {
    const client = NbpClient.getInstance();
    return this.syncSeries(series, (gap) =>
      client.fetchMidRateRange(series.currency, gap.from, gap.to),
    );
  }

  /**
   * Fetches every gap, then stores the rows with the coverage in one transaction (a never-covered
   * series that got nothing is recorded as "no-data" by the core); a failure is recorded instead.
   */
  private async syncSeries(
    series: SeriesSyncState,
    fetchGap: (gap: { from: string; to: string }) => Promise<NbpRate[]>,
  ): Promise<void> {
    let errorText: string;
    try {
      const rows: NbpRate[] = [];
      for (const gap of series.gaps) rows.push(...(await fetchGap(gap)));
      await mutateDatabase((db) => db.historyStoreRateSeries(series, rows, Date.now()));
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
