// The transactions CSV on the page's side: the export file, and the reading of an import, which
// fetches the latest prices and rates of quick-start lines before the core builds the rows.
import type {
  CsvPriceAnswer,
  CsvRateAnswer,
  ImportMode,
  ImportedTransactionRow,
  TransactionsCsvReading,
} from "../core";
import { getQueryDb, initializeDatabase, mutateDatabase } from "../lib/db";
import { isoDateUtc } from "../lib/db/dates";
import { MarketDataService } from "../market/market-data-service";
import { currentNbpRate } from "../market/rates";
import { platform } from "../platform";

export const CSV_MIME_TYPE = "text/csv;charset=utf-8";

/** What a quick-start line needs to know of a ticker's latest price. */
export interface QuickStartPrice {
  price: string | number;
  currency: string;
  stale: boolean;
}

export interface CsvServices {
  getLatestPrice(ticker: string): Promise<QuickStartPrice | null>;
  getFXRate(currency: string): Promise<string | number>;
}

const defaultServices = (): CsvServices => ({
  getLatestPrice: (ticker) => MarketDataService.getInstance().getLatestPrice(ticker),
  getFXRate: (currency) => currentNbpRate(currency),
});

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Saves every asset transaction as "kwintar-eksport-<UTC date>.csv". */
export async function exportTransactionsCsvFile(): Promise<void> {
  await initializeDatabase();
  const text = getQueryDb().exportTransactionsCsvText();
  await platform.saveFile(`kwintar-eksport-${isoDateUtc(new Date())}.csv`, text, CSV_MIME_TYPE);
}

/**
 * Reads an import file: line problems come back as errors; an unreadable number field rejects
 * the whole reading. Quick-start prices are fetched all at once, then the rates they need.
 */
export async function parseTransactionsCsv(
  text: string,
  services: CsvServices = defaultServices(),
): Promise<TransactionsCsvReading> {
  await initializeDatabase();
  const db = getQueryDb();
  const tickers = db.csvPriceRequests(text);
  const prices: Record<string, CsvPriceAnswer> = {};
  await Promise.all(
    tickers.map(async (ticker) => {
      try {
        const answer = await services.getLatestPrice(ticker);
        prices[ticker] = answer
          ? { price: String(answer.price), currency: answer.currency, stale: answer.stale }
          : { error: "brak ceny" };
      } catch (error) {
        prices[ticker] = { error: messageOf(error) };
      }
    }),
  );
  const rates: Record<string, CsvRateAnswer> = {};
  await Promise.all(
    getQueryDb()
      .csvRateRequests(prices)
      .map(async (currency) => {
        try {
          rates[currency] = String(await services.getFXRate(currency));
        } catch (error) {
          console.warn("Import FX lookup failed:", error);
          rates[currency] = { error: messageOf(error) };
        }
      }),
  );
  return getQueryDb().parseTransactionsCsvText(
    text,
    Date.now(),
    prices,
    rates,
    localOffsets(getQueryDb().csvLocalTimes(text)),
  );
}

/**
 * The zone offset of each local time at that time of year: a date and time without a zone
 * (which JavaScript reads as local time) is the person's own.
 */
export function localOffsets(times: string[]): Record<string, number> {
  const offsets: Record<string, number> = {};
  for (const time of times) {
    const offset = -new Date(time).getTimezoneOffset();
    if (Number.isInteger(offset)) offsets[time] = offset;
  }
  return offsets;
}

/** Adds the rows ("append") or replaces every asset and transaction with them ("replace"). */
export async function applyTransactionsImport(
  rows: ImportedTransactionRow[],
  mode: ImportMode = "append",
): Promise<void> {
  if (rows.length === 0) return;
  await initializeDatabase();
  await mutateDatabase((db) => db.importTransactions(rows, mode, Date.now()));
}
