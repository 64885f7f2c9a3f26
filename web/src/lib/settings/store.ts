// The settings store: typed readers of the user settings, and writers that go through the one write path.
import type { SettingKey } from "../../core";
import { getQueryDb, mutateDatabase } from "../db";

/** What the interface shows: the menu entries, the portfolio row's parts, the dashboard cards. */
export interface DisplaySettings {
  nav: { rebalancing: boolean; dividends: boolean };
  portfolioRow: {
    dimensions: boolean;
    quantityPrice: boolean;
    priceOrigin: boolean;
    profitLoss: boolean;
  };
  dashboard: { contributions: boolean };
}

export const AUTO_LOCK_OPTIONS: readonly number[] = Object.freeze([1, 5, 15, 30, 60]);

export type FxRoute = "direct" | "proxy";
export const FX_ROUTES: readonly FxRoute[] = Object.freeze(["direct", "proxy"] as const);
export const DEFAULT_FX_ROUTE: FxRoute = "direct";

export const POSITION_SORT_KEYS = Object.freeze([
  "value-desc",
  "value-asc",
  "pnl-desc",
  "pnl-asc",
  "pnlpct-desc",
  "pnlpct-asc",
  "name",
  "type",
] as const);
export type PositionSortKey = (typeof POSITION_SORT_KEYS)[number];

export interface PortfolioView {
  sort: PositionSortKey;
  types: string[];
  warningsOnly: boolean;
  filtersOpen: boolean;
}

export const DEFAULT_PORTFOLIO_VIEW: PortfolioView = Object.freeze({
  sort: "value-desc",
  types: Object.freeze([]) as unknown as string[],
  warningsOnly: false,
  filtersOpen: false,
});

export interface BenchmarkPreset {
  ticker: string;
  label: string;
  description: string;
}

export const BENCHMARK_PRESETS: readonly BenchmarkPreset[] = Object.freeze([
  {
    ticker: "IWDA.AS",
    label: "MSCI World (ETF IWDA)",
    description: "Rynki rozwinięte, ETF akumulujący, notowany w EUR",
  },
  {
    ticker: "SSAC.AS",
    label: "MSCI ACWI (ETF SSAC)",
    description: "Rynki rozwinięte i wschodzące, ETF akumulujący, notowany w EUR",
  },
  {
    ticker: "CSPX.AS",
    label: "S&P 500 (ETF CSPX)",
    description: "Duże spółki USA, ETF akumulujący, notowany w EUR",
  },
  {
    ticker: "SPOL.L",
    label: "MSCI Poland (ETF SPOL)",
    description: "Polskie spółki, ETF akumulujący, notowany w Londynie",
  },
  {
    ticker: "ETFBW20TR.WA",
    label: "WIG20TR (ETF Beta)",
    description: "Certyfikat Beta ETF WIG20TR, w PLN",
  },
]);

// The core validates, normalises and falls back to the defaults; the page only types the result.
function read<T>(key: SettingKey): T {
  return getQueryDb().getSetting(key) as T;
}

async function write<T>(key: SettingKey, value: unknown): Promise<T> {
  return (await mutateDatabase((db) => db.setSetting(key, value))) as T;
}

export function getAutoLockMinutes(): number {
  return read<number>("auto_lock_minutes");
}

export function getGlobalBenchmark(): string {
  return read<string>("benchmark_ticker");
}

export function benchmarkFor(subPortfolioId: string | null): {
  ticker: string;
  inherited: boolean;
} {
  return getQueryDb().benchmarkFor(subPortfolioId);
}

export function allBenchmarkTickers(): string[] {
  return getQueryDb().allBenchmarkTickers();
}

export function isPresetBenchmark(ticker: string): boolean {
  return BENCHMARK_PRESETS.some((preset) => preset.ticker === ticker);
}

export function getPortfolioView(): PortfolioView {
  return read<PortfolioView>("portfolio_view");
}

export function getDisplaySettings(): DisplaySettings {
  return read<DisplaySettings>("display_settings");
}

/** "direct" also before the database is open or when the table cannot be read. */
export function getFxSource(): FxRoute {
  try {
    return read<FxRoute>("fx_source");
  } catch {
    return DEFAULT_FX_ROUTE;
  }
}

export async function setAutoLockMinutes(minutes: number): Promise<void> {
  await write("auto_lock_minutes", minutes);
}

export async function setGlobalBenchmark(ticker: string): Promise<void> {
  await write("benchmark_ticker", ticker);
}

export async function setSubPortfolioBenchmark(
  subPortfolioId: string,
  ticker: string | null,
): Promise<void> {
  await mutateDatabase((db) => db.setSubPortfolioBenchmark(subPortfolioId, ticker, Date.now()));
}

export async function savePortfolioView(view: PortfolioView): Promise<void> {
  await write("portfolio_view", view);
}

export async function saveDisplaySettings(settings: DisplaySettings): Promise<void> {
  await write("display_settings", settings);
}

export async function setFxSource(route: FxRoute): Promise<void> {
  await write("fx_source", route);
}
