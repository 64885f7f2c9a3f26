// Typed access to the core module: the only door through which the page reaches it.
import { HOSTS, usesTestHosts } from "../network/hosts";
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
let lastFactory: ModuleFactory = defaultFactory;
let faultListener: (() => void) | null = null;

/**
 * Loads the module once per page; later calls share the first load. Tests pass a factory of
 * their own in place of the real module; a load without one uses the last factory given.
 */
export function loadCore(factory?: ModuleFactory): Promise<void> {
  if (factory) lastFactory = factory;
  if (seam) return Promise.resolve();
  loading ??= lastFactory().then(
    (module) => {
      seam = new Seam(module, () => faultListener?.());
      // The core holds the product's document host; a build with stand-in hosts names its own.
      if (usesTestHosts) {
        seam.call("sources.setDocumentHost", { host: HOSTS.sheetsDocumentHost });
      }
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

/** Whether the loaded module trapped; it then answers nothing more. */
export function isCoreFaulted(): boolean {
  return seam?.faulted ?? false;
}

/** Called once when a loaded instance traps. */
export function setCoreFaultListener(listener: (() => void) | null): void {
  faultListener = listener;
}

/** Forgets the loaded instance, so that the next `loadCore` starts a fresh one. */
export function discardCoreInstance(): void {
  seam = null;
}

/** Forgets the loaded module, so that a test can load another one. */
export function unloadCoreForTests(): void {
  seam = null;
  loading = null;
  lastFactory = defaultFactory;
  faultListener = null;
}

function core(): Seam {
  if (!seam) throw new Error("Core module not loaded. Call loadCore() first.");
  return seam;
}

/** Runs a named command; only the typed command files of this folder call it. */
export function runCommand(name: string, args: unknown = {}): unknown {
  return core().call(name, args);
}

export * from "./asset-hub";
export * from "./account-form";
export * from "./network-commands";
export * from "./market-commands";
export * from "./price-commands";
export * from "./rebalancing";
export * from "./report-commands";
export * from "./portability";
export * from "./outside-commands";
export * from "./performance-commands";
export * from "./quick-add-commands";
export * from "./cash-commands";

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

/**
 * A typed number as the core reads it in every locale: plain decimal text, or null when the
 * text is none ("20 000,50" and "20000.50" give "20000.5"; "20,000.50" is ambiguous: null).
 */
export function readTypedNumber(text: string): string | null {
  return core().call("value.readTypedNumber", { text }) as string | null;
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

/** An amount as the core writes it: decimal text and a currency code. */
export interface MoneyAmount {
  amount: string;
  currency: string;
}

/**
 * The page's answer to a latest-price question: a price, a failed request ({error}) or no usable
 * answer (null).
 */
export type PriceAnswer =
  | {
      price: number | string;
      currency: string;
      asOfDate?: string | null;
      source?: string | null;
      stale?: boolean;
    }
  | { error: string }
  | null;

export interface ValuedPosition {
  asset: { id: string; ticker: string; type: string };
  quantity: string;
  averagePrice: MoneyAmount;
  currentPrice?: MoneyAmount;
  currentTotalValue?: MoneyAmount;
  valueMissing?: "NO_PRICE" | "NO_RATE";
  unrealizedPnL?: MoneyAmount;
  unrealizedPnLPercentage?: string;
  priceAsOf?: string | null;
  priceSource?: string;
  priceStale?: boolean;
}

export interface PortfolioValuation {
  positions: ValuedPosition[];
  totalValue: MoneyAmount;
  totalCost: MoneyAmount;
  totalPnL: MoneyAmount;
  totalPnLPercentage: string;
  incomplete: boolean;
  currency: string;
  timestamp: number;
}

export interface CashBalance {
  account: Pick<Account, "id" | "name" | "institution" | "type" | "currency" | "subPortfolioId">;
  balance: MoneyAmount;
  currency: string;
  balanceInBase: MoneyAmount | null;
  lastMovementDate: string | null;
}

/** The net-worth breakdown: bond values keep the core's field names (see bonds.value). */
export interface NetWorthBreakdown {
  totalAssets: MoneyAmount;
  totalLiabilities: MoneyAmount;
  totalNetWorth: MoneyAmount;
  totalCash: MoneyAmount;
  assetValuation: PortfolioValuation;
  accountValuations: Record<string, PortfolioValuation>;
  failedAccountValuations: string[];
  liabilityBreakdown: {
    account: CashBalance["account"];
    currentBalance: MoneyAmount;
    currency: string;
  }[];
  manualLiabilityPositions: { asset: ValuedPosition["asset"]; currentValue: MoneyAmount }[];
  cashBreakdown: CashBalance[];
  assetsByDimension: Record<string, Record<string, MoneyAmount>>;
  inventory: Record<
    string,
    {
      assetId: string;
      ticker: string;
      totalQuantity: string;
      breakdown: {
        accountId: string;
        accountName: string;
        quantity: string;
        currentValue: MoneyAmount;
        bond?: Record<string, unknown> & { netPerBond: MoneyAmount };
      }[];
    }
  >;
  bondDetails: Record<
    string,
    Record<string, unknown> & {
      accrued: MoneyAmount;
      dataAsOf: string | null;
      periodsTotal: number | null;
      unrecordedPayouts: { date: string; amount: MoneyAmount }[];
    }
  >;
  timestamp: number;
  subPortfolioId: string | null;
}

export interface NetWorthCalculation {
  breakdown: NetWorthBreakdown;
  validation: { isValid: boolean; errors: string[] };
  /** Currencies whose cached NBP rate is missing or older than 48 hours. */
  staleCurrencies: string[];
  allocation: {
    assetAllocation: Record<string, MoneyAmount>;
    currencyAllocation: { currency: string; amount: MoneyAmount; percentage: string }[];
    debtToAssetRatio: string;
    netWorthGrowth: { growthAmount: MoneyAmount; growthPercentage: string };
  };
}

/** The tickers whose latest price the net worth of this scope needs. */
export function netWorthPriceRequests(subPortfolioId: string | null): string[] {
  return (core().call("networth.priceRequests", { subPortfolioId }) as { tickers: string[] })
    .tickers;
}

/**
 * The net worth from the answers to netWorthPriceRequests; rows, cached rates and manual closes
 * are read inside the core. Throws CalculationError when the data cannot be valued.
 */
export function calculateNetWorth(args: {
  subPortfolioId: string | null;
  today: string;
  now: number;
  prices: Record<string, PriceAnswer>;
  storedFileText?: string | null;
}): NetWorthCalculation {
  return core().call("networth.calculate", args) as NetWorthCalculation;
}

/** Stores a manual close. Throws InvalidDateError or FutureDateError for a bad date. */
export function writeManualPrice(
  ticker: string,
  date: string,
  close: MoneyAmount,
  today: string,
): void {
  core().call("networth.writeManualPrice", { ticker, date, close, today });
}

export function latestManualPrices(
  tickers: string[],
): Record<string, { close: MoneyAmount; date: string }> {
  return core().call("networth.latestManualPrices", { tickers }) as Record<
    string,
    { close: MoneyAmount; date: string }
  >;
}

export type FundingMode = "EXTERNAL" | "ACCOUNT_CASH";

export interface FundingChoice {
  funding: FundingMode;
  topUp?: boolean;
}

/** A BUY row as the purchase forms send it; REAL columns as numbers or decimal text. */
export interface PurchaseInput {
  id?: string;
  assetId: string;
  accountId: string;
  date: number;
  quantity: number | string;
  price: number | string;
  currency: string;
  fxRate?: number | string | null;
  fee?: number | string | null;
  subPortfolioId?: string | null;
  notes?: string | null;
  createdAt?: number;
}

/** An asset not stored yet, for planning its first purchase. */
export interface FundingAsset {
  id: string;
  type: string;
  managementMode?: string;
  subPortfolioId?: string | null;
}

export type FundingPlan =
  | { status: "ready"; buy: Record<string, unknown>; deposit: Record<string, unknown> | null }
  | { status: "shortfall"; available: MoneyAmount; shortfall: MoneyAmount };

/** Plans the funding of a purchase; writes nothing. Throws NotFoundError for a missing account or asset. */
export function planFunding(
  purchase: PurchaseInput,
  choice: FundingChoice,
  now: number,
  asset?: FundingAsset,
): FundingPlan {
  return core().call("funding.plan", { purchase, choice, now, asset }) as FundingPlan;
}

/** Plans and, when ready, writes the purchase with its linked deposit in one transaction. */
export function planAndApplyFunding(
  purchase: PurchaseInput,
  choice: FundingChoice,
  now: number,
  asset?: FundingAsset,
): FundingPlan {
  return core().call("funding.planAndApply", { purchase, choice, now, asset }) as FundingPlan;
}

/** The account's cash at the end of the UTC day of `date`, without the excluded purchase. */
export function availableCashAt(
  accountId: string,
  date: number,
  excludedId?: string | null,
): MoneyAmount {
  return core().call("funding.availableCash", { accountId, date, excludedId }) as MoneyAmount;
}

export function detectFundingMode(purchaseId: string): FundingMode {
  return core().call("funding.detectMode", { purchaseId }) as FundingMode;
}

export function fundingDepositsOf(purchaseIds: string[]): Record<string, unknown>[] {
  return core().call("funding.depositsOf", { purchaseIds }) as Record<string, unknown>[];
}

/** Adds top-ups for imported purchases that the account's cash does not pay for. */
export function backfillFunding(accountId: string, purchaseIds: string[], now: number): number {
  return (core().call("funding.backfill", { accountId, purchaseIds, now }) as { created: number })
    .created;
}

export function deleteFundingDeposits(purchaseIds: string[]): void {
  core().call("funding.deleteDeposits", { purchaseIds });
}

export function deleteBuyWithFunding(purchaseId: string): void {
  core().call("funding.deleteBuy", { purchaseId });
}

export function splitFunding(
  purchaseId: string,
  replacements: { id: string; quantity: number | string; subPortfolioId?: string | null }[],
  now: number,
): void {
  core().call("funding.split", { purchaseId, replacements, now });
}

export function moveFundingDeposits(
  purchaseIds: string[],
  subPortfolioId: string | null,
  now: number,
): void {
  core().call("funding.moveDeposits", { purchaseIds, subPortfolioId, now });
}
