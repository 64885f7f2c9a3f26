// Handles for the end-to-end tests, built only into their bundle (mode "e2e"), never into the product.
import type { DatabaseSummary } from "../core";
import {
  flushSave,
  getDatabaseSummary,
  getQueryDb,
  getSaveStatus,
  localDateString,
  mutateDatabase,
  type SaveStatus,
} from "../lib/db";
import { NbpClient } from "../market/nbp-client";
import { describeRequestUrl, readRequestLog } from "../network/logged-fetch";
import { setFxSource } from "../settings/store";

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
  /** Adds an account through the one write path; resolves with its id. */
  addAccount(name: string, type: string): Promise<string>;
  /** Books a purchase of the stored asset with this ticker, paid from outside. */
  addPurchase(entry: TestEntry & { quantity: string }): Promise<void>;
  /** Books a net dividend on the stored asset with this ticker. */
  bookDividend(entry: TestEntry & { fxRate: string }): Promise<void>;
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
        import("../protection/envelope"),
      ]);
      await enableProtection({ password, recoveryKey: generateRecoveryKey().bytes });
    },
    decryptToolHtml: async () =>
      (await import("../protection/decrypt-tool-html")).DECRYPT_TOOL_HTML,
    encryptBackup: async (text, password) =>
      (await import("../protection/backup-crypto")).encryptBackup(text, password),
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
    bookDividend: async ({ ticker, accountId, date, price, currency, fxRate }) => {
      await mutateDatabase((db) =>
        db.insertDividend(
          { assetId: storedAssetId(ticker), accountId, date, amount: price, currency, fxRate },
          Date.now(),
        ),
      );
    },
  };
}
