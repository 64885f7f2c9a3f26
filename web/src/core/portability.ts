// Typed commands of backups and the transactions CSV. Amounts are decimal texts; instants epoch ms.
import { runCommand } from "./run";

export interface BackupReminderState {
  trackingStarted: boolean;
  showBar: boolean;
  hasUnbackedChanges: boolean;
  lastBackupAt: number | null;
  daysSinceBackup: number | null;
}

/** The backup text; source keys only with includeSecrets. */
export function buildBackupText(includeSecrets: boolean, now: number): string {
  return runCommand("backup.build", { includeSecrets, now });
}

/** Throws a RefusedError with the file's first problem. */
export function checkBackupText(text: string): void {
  runCommand("backup.check", { text });
}

/** Replaces the user's data with the backup's in one transaction; the result counts as backed up. */
export function restoreBackupText(text: string): void {
  runCommand("backup.restore", { text });
}

export function recordBackupExport(now: number): void {
  runCommand("backup.recordExport", { now });
}

export function startBackupTracking(now: number): void {
  runCommand("backup.startTracking", { now });
}

export function snoozeBackupReminder(now: number): void {
  runCommand("backup.snooze", { now });
}

export function backupReminderState(now: number): BackupReminderState {
  return runCommand("backup.reminder", { now });
}

export function exportTransactionsCsvText(): string {
  return runCommand("transactionsCsv.export");
}

/** The quick-start tickers whose latest prices the page fetches; empty for the full format. */
export function csvPriceRequests(text: string): string[] {
  return runCommand("transactionsCsv.priceRequests", { text });
}

/** The dates and times without a zone, as "YYYY-MM-DDTHH:MM:SS.mmm", whose offsets the page gives. */
export function csvLocalTimes(text: string): string[] {
  return runCommand("transactionsCsv.localTimes", { text });
}

/** The major currencies other than PLN whose current rates the fetched prices need. */
export function csvRateRequests(prices: Record<string, CsvPriceAnswer>): string[] {
  return runCommand("transactionsCsv.rateRequests", { prices });
}

export type CsvPriceAnswer =
  { price: string; currency: string; stale: boolean } | { error: string };

export type CsvRateAnswer = string | { error: string };

export interface ImportedTransactionRow {
  line: number;
  ticker: string;
  name: string;
  type: string;
  transactionType: string;
  date: number;
  quantity: string;
  price: string;
  currency: string;
  fxRate: string;
  fee: string;
  subPortfolioName: string | null;
  metadata: Record<string, unknown> | null;
}

export interface ImportLineError {
  line: number;
  reason: string;
}

export interface TransactionsCsvReading {
  quickStart: boolean;
  rows: ImportedTransactionRow[];
  errors: ImportLineError[];
  newTickers: number;
  existingTickers: number;
}

/** localOffsets: the zone offset in minutes (east positive) of each local time listed. */
export function parseTransactionsCsvText(
  text: string,
  now: number,
  prices: Record<string, CsvPriceAnswer> = {},
  rates: Record<string, CsvRateAnswer> = {},
  localOffsets: Record<string, number> = {},
): TransactionsCsvReading {
  return runCommand("transactionsCsv.parse", {
    text,
    now,
    prices,
    rates,
    localOffsets,
  });
}

export type ImportMode = "append" | "replace";

export function importTransactions(
  rows: ImportedTransactionRow[],
  mode: ImportMode,
  now: number,
): { imported: number; fundingDeposits: number } {
  return runCommand("transactionsCsv.import", { rows, mode, now });
}

declare module "./run" {
  interface Commands {
    "backup.build": { args: { includeSecrets: boolean; now: number }; result: string };
    "backup.check": { args: { text: string }; result: unknown };
    "backup.restore": { args: { text: string }; result: unknown };
    "backup.recordExport": { args: { now: number }; result: unknown };
    "backup.startTracking": { args: { now: number }; result: unknown };
    "backup.snooze": { args: { now: number }; result: unknown };
    "backup.reminder": { args: { now: number }; result: BackupReminderState };
    "transactionsCsv.export": { args: null; result: string };
    "transactionsCsv.priceRequests": { args: { text: string }; result: string[] };
    "transactionsCsv.localTimes": { args: { text: string }; result: string[] };
    "transactionsCsv.rateRequests": {
      args: { prices: Record<string, CsvPriceAnswer> };
      result: string[];
    };
    "transactionsCsv.parse": {
      args: {
        text: string;
        now: number;
        prices: Record<string, CsvPriceAnswer>;
        rates: Record<string, CsvRateAnswer>;
        localOffsets: Record<string, number>;
      };
      result: TransactionsCsvReading;
    };
    "transactionsCsv.import": {
      args: { rows: ImportedTransactionRow[]; mode: ImportMode; now: number };
      result: {
        imported: number;
        fundingDeposits: number;
      };
    };
  }
}
