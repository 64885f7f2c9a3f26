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
