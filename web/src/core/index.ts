// Typed access to the core module: the only door through which the page reaches it.
import type { KwintarCoreModule } from "./abi";
import { Seam } from "./seam";

export type { KwintarCoreModule } from "./abi";
export * from "./errors";

export interface SeedCheck {
  count: number;
  needed: boolean;
}

export interface DatabaseSummary {
  assets: number;
  accounts: number;
}

type ModuleFactory = () => Promise<KwintarCoreModule>;

let seam: Seam | null = null;
let loading: Promise<void> | null = null;

const defaultFactory: ModuleFactory = async () => (await import("./wasm-loader")).instantiate();

/**
 * Loads the module once per page; later calls share the first load. Tests pass a factory of
 * their own in place of the real module.
 */
export function loadCore(factory: ModuleFactory = defaultFactory): Promise<void> {
  if (seam) return Promise.resolve();
  loading ??= factory().then(
    (module) => {
      seam = new Seam(module);
      loading = null;
    },
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

export function isCoreLoaded(): boolean {
  return seam !== null;
}

/** Forgets the loaded module, so that a test can load another one. */
export function unloadCoreForTests(): void {
  seam = null;
  loading = null;
}

function core(): Seam {
  if (!seam) throw new Error("Core module not loaded. Call loadCore() first.");
  return seam;
}

/** Runs a named command; the typed wrappers of each area in this folder go through it. */
export function callCore(name: string, args: unknown = {}): unknown {
  return core().call(name, args);
}

export function openImage(bytes?: Uint8Array): void {
  core().open(bytes);
}

export function exportImage(): Uint8Array {
  return core().exportImage();
}

export function migrate(): void {
  core().call("db.migrate");
}

export function seedCheck(): SeedCheck {
  return core().call("seed.check") as SeedCheck;
}

export function seedAssets(records: unknown, now: number): { inserted: number } {
  return core().call("seed.assets", { records, now }) as { inserted: number };
}

export function ensureDefaultAccount(now: number): { created: boolean } {
  return core().call("db.ensureDefaultAccount", { now }) as { created: boolean };
}

export function summary(): DatabaseSummary {
  return core().call("db.summary") as DatabaseSummary;
}

export function coreIsoDateUtc(ms: number): string {
  return core().call("date.isoDateUtc", { ms }) as string;
}

/** The core's reading of a calendar date: epoch milliseconds, or null when it is not one. */
export function coreParseIsoDate(text: string): number | null {
  return core().call("date.parseIsoDate", { text }) as number | null;
}

export function coreAddDays(date: string, days: number): string {
  return core().call("date.addDays", { date, days }) as string;
}

/** The keys of the settings store. */
export type SettingKey =
  "auto_lock_minutes" | "benchmark_ticker" | "portfolio_view" | "display_settings" | "fx_source";

/** The key's valid stored value in read form, or its default. */
export function getSetting(key: SettingKey): unknown {
  return core().call("settings.get", { key });
}

/** Validates and stores the value; returns it as a later read gives it. Throws ValidationError. */
export function setSetting(key: SettingKey, value: unknown): unknown {
  return core().call("settings.set", { key, value });
}

export type BenchmarkCheck = { ok: true; ticker: string } | { ok: false; messages: string[] };

export function checkBenchmarkTicker(ticker: unknown): BenchmarkCheck {
  return core().call("settings.checkBenchmarkTicker", { ticker }) as BenchmarkCheck;
}

export function benchmarkFor(subPortfolioId: string | null): {
  ticker: string;
  inherited: boolean;
} {
  return core().call("settings.benchmarkFor", { subPortfolioId }) as {
    ticker: string;
    inherited: boolean;
  };
}

export function allBenchmarkTickers(): string[] {
  return core().call("settings.allBenchmarkTickers") as string[];
}

/** Sets or (with null) clears a sub-portfolio's benchmark; returns the stored ticker. */
export function setSubPortfolioBenchmark(
  subPortfolioId: string,
  ticker: string | null,
  now: number,
): string | null {
  return core().call("settings.setSubPortfolioBenchmark", { subPortfolioId, ticker, now }) as
    string | null;
}

export function isTreasuryBondTicker(ticker: string): boolean {
  return core().call("market.isTreasuryBondTicker", { ticker }) as boolean;
}

export const ACCOUNT_TYPES = Object.freeze([
  "IKE",
  "IKZE",
  "OKI",
  "REGULAR",
  "CASH",
  "LIABILITY",
] as const);
export type AccountType = (typeof ACCOUNT_TYPES)[number];

/** An account row as the core lists it. */
export interface Account {
  id: string;
  name: string;
  institution: string;
  type: AccountType;
  currency: string;
  subPortfolioId: string | null;
  /** 1 or 0. */
  ikzeBusiness: number;
  /** Normalised decimal text in PLN, or null. */
  okiLimit: string | null;
  createdAt: number;
  updatedAt: number;
}

/** What the account form sends; the update form may leave any field out. */
export interface AccountValues {
  name?: string;
  institution?: string;
  type?: string;
  currency?: string;
  subPortfolioId?: string | null;
  ikzeBusiness?: boolean;
  okiLimit?: string | null;
}

export type RetirementLimitKind = "IKE" | "IKZE" | "IKZE_BUSINESS";

/** A yearly limit typed with an account: the amount as the person typed it. */
export interface RetirementLimitInput {
  kind: string;
  amount: string;
}

export interface RetirementLimitRow {
  kind: RetirementLimitKind;
  amount: string;
  year: number;
}

export interface SubPortfolio {
  id: string;
  name: string;
  color: string | null;
  description: string | null;
  benchmarkTicker: string | null;
  createdAt: number;
  updatedAt: number;
}

export interface SubPortfolioValues {
  name?: string;
  color?: string | null;
  description?: string | null;
}

export type FormSchema = "full" | "update";

/** A form check: on failure the first message overall and the first message per field. */
export interface FormCheck<T> {
  ok: boolean;
  error: string | null;
  fieldErrors: Record<string, string>;
  data: T;
  limits: { kind: string; amount: string }[];
}

export function listAccounts(): Account[] {
  return core().call("accounts.list") as Account[];
}

export function validateAccountForm(
  schema: FormSchema,
  values: AccountValues,
  limits: RetirementLimitInput[] | null = null,
): FormCheck<AccountValues> {
  return core().call("accounts.validate", { schema, values, limits }) as FormCheck<AccountValues>;
}

/**
 * Checks and inserts an account, with its yearly limits for the year of `today`, in one
 * transaction. Throws ValidationError with the messages per field.
 */
export function createAccount(
  values: AccountValues,
  limits: RetirementLimitInput[] | null,
  now: number,
  today: string,
): { id: string; data: AccountValues } {
  return core().call("accounts.create", { values, limits, now, today }) as {
    id: string;
    data: AccountValues;
  };
}

/** Changes the fields given; the others keep their stored values. Throws ValidationError. */
export function updateAccount(
  id: string,
  values: AccountValues,
  limits: RetirementLimitInput[] | null,
  now: number,
  today: string,
): { id: string } {
  return core().call("accounts.update", { id, values, limits, now, today }) as { id: string };
}

export function updateAccountSubPortfolio(
  id: string,
  subPortfolioId: string | null,
  now: number,
): { id: string } {
  return core().call("accounts.updateSubPortfolio", { id, subPortfolioId, now }) as {
    id: string;
  };
}

/** Deletes an account and its rebalancing availability. Throws RefusedError for the general account or one with transactions. */
export function deleteAccount(id: string): { deleted: boolean } {
  return core().call("accounts.delete", { id }) as { deleted: boolean };
}

/** Deletes every account. Throws RefusedError while any of them has transactions. */
export function clearAllAccounts(): void {
  core().call("accounts.clearAll");
}

export function listSubPortfolios(): SubPortfolio[] {
  return core().call("subPortfolios.list") as SubPortfolio[];
}

export function validateSubPortfolioForm(
  schema: FormSchema,
  values: SubPortfolioValues,
): FormCheck<SubPortfolioValues> {
  return core().call("subPortfolios.validate", { schema, values }) as FormCheck<SubPortfolioValues>;
}

/** Throws ValidationError with the messages per field. */
export function createSubPortfolio(values: SubPortfolioValues, now: number): { id: string } {
  return core().call("subPortfolios.create", { values, now }) as { id: string };
}

export function updateSubPortfolio(
  id: string,
  values: SubPortfolioValues,
  now: number,
): { id: string } {
  return core().call("subPortfolios.update", { id, values, now }) as { id: string };
}

/** Deletes the sub-portfolio; assets, accounts and transactions that named it keep none. */
export function deleteSubPortfolio(id: string): { id: string } {
  return core().call("subPortfolios.delete", { id }) as { id: string };
}

export function clearAllSubPortfolios(): void {
  core().call("subPortfolios.clearAll");
}

/** The usable stored yearly limits. */
export function readRetirementLimits(): RetirementLimitRow[] {
  return core().call("limits.read") as RetirementLimitRow[];
}

/** Checks the typed amount and stores it for the kind and year. Throws ValidationError. */
export function upsertRetirementLimit(
  kind: string,
  amount: string,
  year: number,
  now: number,
): RetirementLimitRow {
  return core().call("limits.upsert", { kind, amount, year, now }) as RetirementLimitRow;
}

/**
 * The account's cash on a calendar date, in its currency. Throws NotFoundError for an unknown
 * account and CurrencyMismatchError for a cash movement in another currency.
 */
export function accountCashBalance(
  accountId: string,
  date: string,
): { amount: string; currency: string } {
  return core().call("cash.accountBalance", { accountId, date }) as {
    amount: string;
    currency: string;
  };
}
