// Typed commands of the settings store and the benchmark choices.
import { runCommand } from "./run";

/** The keys of the settings store. */
export type SettingKey =
  "auto_lock_minutes" | "benchmark_ticker" | "portfolio_view" | "display_settings" | "fx_source";

/** The key's valid stored value in read form, or its default. */
export function getSetting(key: SettingKey): unknown {
  return runCommand("settings.get", { key });
}

/** Validates and stores the value; returns it as a later read gives it. Throws ValidationError. */
export function setSetting(key: SettingKey, value: unknown): unknown {
  return runCommand("settings.set", { key, value });
}

export type BenchmarkCheck = { ok: true; ticker: string } | { ok: false; messages: string[] };

export function checkBenchmarkTicker(ticker: unknown): BenchmarkCheck {
  return runCommand("settings.checkBenchmarkTicker", { ticker });
}

export function benchmarkFor(subPortfolioId: string | null): {
  ticker: string;
  inherited: boolean;
} {
  return runCommand("settings.benchmarkFor", { subPortfolioId });
}

export function allBenchmarkTickers(): string[] {
  return runCommand("settings.allBenchmarkTickers");
}

/** Sets or (with null) clears a sub-portfolio's benchmark; returns the stored ticker. */
export function setSubPortfolioBenchmark(
  subPortfolioId: string,
  ticker: string | null,
  now: number,
): string | null {
  return runCommand("settings.setSubPortfolioBenchmark", { subPortfolioId, ticker, now });
}

export function isTreasuryBondTicker(ticker: string): boolean {
  return runCommand("market.isTreasuryBondTicker", { ticker });
}

declare module "./run" {
  interface Commands {
    "settings.get": { args: { key: SettingKey }; result: unknown };
    "settings.set": { args: { key: SettingKey; value: unknown }; result: unknown };
    "settings.checkBenchmarkTicker": { args: { ticker: unknown }; result: BenchmarkCheck };
    "settings.benchmarkFor": {
      args: { subPortfolioId: string | null };
      result: {
        ticker: string;
        inherited: boolean;
      };
    };
    "settings.allBenchmarkTickers": { args: null; result: string[] };
    "settings.setSubPortfolioBenchmark": {
      args: { subPortfolioId: string; ticker: string | null; now: number };
      result: string | null;
    };
    "market.isTreasuryBondTicker": { args: { ticker: string }; result: boolean };
  }
}
