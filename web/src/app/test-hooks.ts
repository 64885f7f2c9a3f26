// Handles for the end-to-end tests, built only into their bundle (mode "e2e"), never into the product.
import {
  buildBackupText,
  discardCoreInstance,
  exportImage,
  loadCore,
  migrate,
  openImage,
  recordSourceAttempt,
  type CashMovementType,
  type CashMovementValues,
  type CloseOnDate,
  type DatabaseSummary,
  type PerformanceData,
  type ReturnsPeriod,
} from "../core";
import { savePriceSource } from "../core/source";
import {
  flushSave,
  getDatabaseSummary,
  getQueryDb,
  getSaveStatus,
  localDateString,
  mutateDatabase,
  type SaveStatus,
} from "../lib/db";
import { dbState } from "../lib/db/state";
import { historicalClose } from "../market/closes";
import { MarketDataService } from "../market/market-data-service";
import { NbpClient } from "../market/nbp-client";
import { lastPerformanceRunPlace, runPerformance } from "../performance";
import { describeRequestUrl, readRequestLog } from "../network/logged-fetch";
import { setFxSource } from "../lib/settings/store";
import { sheetSourceInput } from "./test-sheet-source";

/** A request-log row with the recipient the request-log screen shows for it. */
export interface LoggedRequest {
  url: string;
  purpose: string;
  statusCode: number | null;
  error: string | null;
  label: string;
  viaProxy: boolean;
}

export interface TestHooks {
  /** Announces a write through the one write path, as a user change would. */
  change(): Promise<void>;
  /**
   * Stores `ticker` as the benchmark setting and waits until the image holding it is written,
   * without the debounce: each call saves a different image.
   */
  saveSetting(ticker: string): Promise<void>;
  saveStatus(): SaveStatus;
  /** The row counts of the open database. */
  summary(): DatabaseSummary;
  /** The current NBP rate of a currency, or the message of the failure. */
  nbpRate(code: string): Promise<{ rate: string } | { error: string }>;
  setFxSource(route: "direct" | "proxy"): Promise<void>;
  /** The request log, newest first. */
  requestLog(): LoggedRequest[];
  /** Turns protection on with `password` and a new recovery key, as the wizard's last step does. */
  enableProtection(password: string): Promise<void>;
  /** The offline decryption page, as the application would save it. */
  decryptToolHtml(): Promise<string>;
  /** An encrypted backup of `text` under `password`, as the export writes it. */
  encryptBackup(text: string, password: string): Promise<string>;
  /** Market data: a sheet price source of ETFs (its id), a failed attempt of it, a manual
   * close, a close on a date and the NBP rate asked through the market data service. */
  saveSheetSource(): Promise<string>;
  failSourceAttempt(sourceId: string, error: string): Promise<void>;
  writeManualClose(ticker: string, date: string, amount: string): Promise<void>;
  historicalClose(ticker: string, date: string): Promise<CloseOnDate | null>;
  marketFxRate(code: string): Promise<string>;
  /**
   * Connects the published sheet at `link` as a source of stocks: reads its index tab and saves
   * the source with the roles found (what the connection dialog will do).
   */
  connectSheet(link: string): Promise<{ id: string }>;
  /** Current prices of the tickers from the source, and the statuses it stored for them. */
  ownSourcePrices(
    id: string,
    tickers: string[],
  ): Promise<{
    prices: Record<string, { amount: string; currency: string; asOfDate: string }>;
    statuses: Record<string, string>;
  }>;
  /** Adds an account through the one write path; resolves with its id. */
  addAccount(name: string, type: string): Promise<string>;
  /** Books a purchase of the stored asset with this ticker, paid from outside. */
  addPurchase(entry: TestEntry & { quantity: string }): Promise<void>;
  /** The performance data of the whole portfolio as the dashboard gets it, and where it ran. */
  performanceData(period: ReturnsPeriod): Promise<{ data: PerformanceData; place: string | null }>;
  /** The stored rows of a table as a backup lists them ("assets", "transactions", ...). */
  storedRows(table: string): Record<string, unknown>[];
  /** Books a deposit or withdrawal as the cash form does; resolves with its id. */
  addCashMovement(type: CashMovementType, values: CashMovementValues): Promise<string>;
  /** Writes the image now, without the debounce. */
  flushSave(): Promise<void>;
  /** Moves the open database into a fresh core instance, as a retried open does: load, open, migrate. */
  reopenCore(): Promise<void>;
  /** Adds a sub-portfolio through the one write path; resolves with its id. */
  addSubPortfolio(name: string): Promise<string>;
  /** Opens the Asset Hub of the stored asset with this ticker. */
  openAssetHub(ticker: string): Promise<void>;
}

/** A test booking: asset by ticker, epoch-ms date, amount or price as decimal text. */
export interface TestEntry {
  ticker: string;
  accountId: string;
  date: number;
  price: string;
  currency: string;
}

function storedAssetId(ticker: string): string {
  const asset = getQueryDb().findAssetByTicker(ticker);
  if (!asset) throw new Error(`No stored asset ${ticker}`);
  return asset.id;
}

declare global {
  interface Window {
    __kwintarTest?: TestHooks;
  }
}

export function installTestHooks(): void {
  window.__kwintarTest = {
    change: async () => {
      await mutateDatabase((db) => db.ensureDefaultAccount(Date.now()));
    },
    saveSetting: async (ticker) => {
      await mutateDatabase((db) => db.setSetting("benchmark_ticker", ticker));
      await flushSave();
    },
    saveStatus: getSaveStatus,
    summary: getDatabaseSummary,
    nbpRate: async (code) => {
      try {
        return { rate: await NbpClient.getInstance().fetchMidRate(code) };
      } catch (error) {
        return { error: error instanceof Error ? error.message : String(error) };
      }
    },
    setFxSource,
    requestLog: () =>
      readRequestLog().map((row) => {
        const { label, viaProxy } = describeRequestUrl(row.url);
        const { url, purpose, statusCode, error } = row;
        return { url, purpose, statusCode, error, label, viaProxy };
      }),
    enableProtection: async (password) => {
      const [{ enableProtection }, { generateRecoveryKey }] = await Promise.all([
        import("../lib/db"),
        import("../lib/crypto/envelope"),
      ]);
      await enableProtection({ password, recoveryKey: generateRecoveryKey().bytes });
    },
    decryptToolHtml: async () =>
      (await import("../protection/decrypt-tool-html")).DECRYPT_TOOL_HTML,
    encryptBackup: async (text, password) =>
      (await import("../protection/backup-crypto")).encryptBackup(text, password),
    saveSheetSource: () =>
      mutateDatabase(
        () => savePriceSource(sheetSourceInput("Arkusz testowy", ["ETF"]), null, Date.now()).id,
      ),
    failSourceAttempt: async (sourceId, error) => {
      await mutateDatabase(() =>
        recordSourceAttempt({ sourceId, error, tickers: [], now: Date.now() }),
      );
    },
    writeManualClose: async (ticker, date, amount) => {
      await mutateDatabase((db) =>
        db.writeManualPrice(ticker, date, { amount, currency: "PLN" }, localDateString()),
      );
    },
    historicalClose,
    marketFxRate: (code) => MarketDataService.getInstance().getFXRate(code, "PLN"),
    connectSheet: async (link) => {
      const sources = await import("../core/source");
      const { fetchText } = await import("../sources/catalog");
      const { key } = sources.parsePublishedLink(link);
      const index = sources.inspectSheetIndex(
        await fetchText(sources.sheetCsvUrl(key), "own-source-test"),
      );
      if (!index.ok) throw new Error(index.message);
      const prices = index.roles.ceny;
      if (prices === undefined) throw new Error("no prices tab");
      return mutateDatabase(() =>
        sources.savePriceSource(
          {
            name: "Arkusz Kwintara",
            kind: "sheet",
            urlTemplate: sources.sheetCsvUrl(key, prices),
            mapping: {
              priceColumn: "Cena",
              tickerColumn: "Ticker",
              currencyColumn: "Waluta",
              dateColumn: "Data",
              delimiter: ",",
              hasHeader: true,
              sheet: { key, roles: index.roles, version: 1 },
            },
            decimalSeparator: ",",
            assetTypes: ["STOCK"],
          },
          null,
          Date.now(),
        ),
      );
    },
    storedRows: (table) => {
      const backup = JSON.parse(buildBackupText(false, Date.now())) as {
        data: Record<string, Record<string, unknown>[] | undefined>;
      };
      return backup.data[table] ?? [];
    },
    ownSourcePrices: async (id, tickers) => {
      const sources = await import("../core/source");
      const { OwnSourceClient } = await import("../sources/own-source-client");
      const source = sources.listPriceSources().find((row) => row.id === id);
      if (!source) throw new Error(`no source ${id}`);
      const read = await OwnSourceClient.getInstance().fetchCurrent(
        source,
        tickers.map((ticker) => ({ ticker, sourceTicker: ticker })),
      );
      const prices: Record<string, { amount: string; currency: string; asOfDate: string }> = {};
      for (const [ticker, price] of read)
        prices[ticker] = { ...price.price, asOfDate: price.asOfDate };
      const statuses: Record<string, string> = {};
      for (const row of sources.priceStatusesOf(id)) {
        if (tickers.includes(row.ticker)) statuses[row.ticker] = row.status;
      }
      return { prices, statuses };
    },
    addAccount: async (name, type) => {
      const created = await mutateDatabase((db) =>
        db.createAccount(
          { name, institution: "Test", type, currency: "PLN" },
          null,
          Date.now(),
          localDateString(),
        ),
      );
      return created.id;
    },
    addPurchase: async ({ ticker, accountId, date, quantity, price, currency }) => {
      await mutateDatabase((db) =>
        db.planAndApplyFunding(
          { assetId: storedAssetId(ticker), accountId, date, quantity, price, currency },
          { funding: "EXTERNAL" },
          Date.now(),
        ),
      );
    },
    addCashMovement: async (type, values) =>
      (await mutateDatabase((db) => db.insertCashMovement(type, values, Date.now()))).id,
    flushSave,
    reopenCore: async () => {
      await flushSave();
      // As in the open: no save starts while no instance, or a half-migrated one, is there.
      dbState.migrating = true;
      try {
        const image = exportImage();
        discardCoreInstance();
        await loadCore();
        openImage(image);
        migrate();
      } finally {
        dbState.migrating = false;
      }
      await flushSave();
    },
    performanceData: async (period) => {
      const data = await runPerformance({
        subPortfolioId: null,
        period,
        today: localDateString(),
        now: Date.now(),
        storedFileText: null,
      });
      return { data, place: lastPerformanceRunPlace() };
    },
    addSubPortfolio: async (name) =>
      (await mutateDatabase((db) => db.createSubPortfolio({ name }, Date.now()))).id,
    openAssetHub: async (ticker) => {
      (await import("../assethub/test-host")).openAssetHubForTests(ticker);
    },
  };
}
