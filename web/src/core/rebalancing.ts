// Typed commands of rebalancing: the strategy store and the session the core plans.
import type { PriceAnswer } from "./networth";
import { runCommand } from "./run";

export interface StrategyRow {
  id: string;
  name: string;
  isActive: number;
  createdAt: number;
  updatedAt: number;
}

export interface TargetRow {
  strategyId: string;
  ticker: string;
  /** Normalised decimal text, "0" when the stored text is not a percent. */
  targetPct: string;
  displayOrder: number;
  createdAt: number;
  updatedAt: number;
}

export interface AvailabilityRow {
  accountId: string;
  ticker: string;
}

export interface TargetCatalogEntry {
  ticker: string;
  name: string | null;
  type: string | null;
  metadata: unknown;
}

export interface RebalancingSettings {
  strategy: StrategyRow | null;
  targets: TargetRow[];
  availability: AvailabilityRow[];
  catalog: TargetCatalogEntry[];
}

export type TolerancePreset = "ABSOLUTE_PP" | "RELATIVE" | "PLN_ONLY";

export interface SessionFormTexts {
  doplata: string;
  preset: TolerancePreset;
  threshold: string;
  minTrade: string;
  priceOverrides: Record<string, string>;
  avgPriceOverrides: Record<string, string>;
}

export interface MoneyText {
  amount: string;
  currency: string;
}

export interface RebalancingReason {
  code: string;
  ticker?: string;
  deviation?: string;
  threshold?: string;
}

export interface PlannedTrade {
  accountId: string;
  ticker: string;
  strategyTicker: string;
  side: "BUY" | "SELL";
  units: string;
  amount: MoneyText;
  reasons: RebalancingReason[];
  belka?: { unknownCost: true } | { tax: MoneyText; gain: MoneyText; approximateFx: boolean };
  redemptionFee?: MoneyText;
}

export interface SessionIssue {
  code: string;
  ticker?: string;
  accountId?: string;
  state?: string;
  total?: string;
  kind?: "price" | "avgPrice";
  key?: string;
}

export interface PlanSummary {
  totalBelka: MoneyText;
  taxableSells: number;
  suppressed: { total: number; bySource: { DOPLATA: number; CORRECTION: number } };
  accountCash: { accountId: string; deposit: MoneyText; leftover: MoneyText }[];
  unallocatedDoplata: MoneyText;
  outOfBand: { ticker: string; deviation: string; cause: string }[];
}

export type RebalancingOutput =
  | { status: "blocked"; blockers: SessionIssue[]; warnings: SessionIssue[] }
  | { status: "ok"; trades: PlannedTrade[]; summary: PlanSummary; warnings: SessionIssue[] };

export interface RebalancingSession {
  accounts: { id: string; name: string; type: string }[];
  preview: { blockers: SessionIssue[]; warnings: SessionIssue[] };
  plan: RebalancingOutput | null;
  planError?: string;
  fingerprint: string | null;
  pricesAsOf: number | null;
  unpriced: string[];
  outdated: string[];
  fxPairs: string[];
  overrideRows: { price: string[]; avgPrice: string[] };
  overrideOptions: { price: string[]; avgPrice: string[] };
  weights: {
    targets: Record<string, string | null>;
    outside: { ticker: string; weight: string | null }[];
    outsideTotal: string | null;
  };
  candidates: { ticker: string; name: string; type: string }[];
}

/** What the session reads besides the database: answers, published T-1 rates and limit states. */
export interface SessionArgs {
  today: string;
  now: number;
  prices: Record<string, PriceAnswer>;
  storedFileText?: string | null;
  form: SessionFormTexts;
  fxT1: Record<string, string | null>;
  statuses: Record<string, { state: string; remaining: string | null }>;
}

export function readRebalancingSettings(): RebalancingSettings {
  return runCommand("rebalancing.settings");
}

export function addStrategyTarget(ticker: string, now: number): void {
  runCommand("rebalancing.addTarget", { ticker, now });
}

/** Returns the stored, normalised percent; a refused text is a ValidationError with its message. */
export function setStrategyTargetPct(ticker: string, pct: string, now: number): string {
  return runCommand("rebalancing.setTargetPct", { ticker, pct, now }).targetPct;
}

export function moveStrategyTarget(ticker: string, direction: "up" | "down", now: number): void {
  runCommand("rebalancing.moveTarget", { ticker, direction, now });
}

export function removeStrategyTarget(ticker: string): void {
  runCommand("rebalancing.removeTarget", { ticker });
}

export function setTargetAvailability(accountId: string, ticker: string, on: boolean): void {
  runCommand("rebalancing.setAvailable", { accountId, ticker, on });
}

export function copyTargetAvailability(fromAccountId: string, toAccountId: string): void {
  runCommand("rebalancing.copyAvailability", { fromAccountId, toAccountId });
}

export function rebalancingSession(args: SessionArgs): RebalancingSession {
  return runCommand("rebalancing.session", args);
}

declare module "./run" {
  interface Commands {
    "rebalancing.settings": { args: null; result: RebalancingSettings };
    "rebalancing.addTarget": { args: { ticker: string; now: number }; result: unknown };
    "rebalancing.setTargetPct": {
      args: { ticker: string; pct: string; now: number };
      result: { targetPct: string };
    };
    "rebalancing.moveTarget": {
      args: { ticker: string; direction: "up" | "down"; now: number };
      result: unknown;
    };
    "rebalancing.removeTarget": { args: { ticker: string }; result: unknown };
    "rebalancing.setAvailable": {
      args: { accountId: string; ticker: string; on: boolean };
      result: unknown;
    };
    "rebalancing.copyAvailability": {
      args: { fromAccountId: string; toAccountId: string };
      result: unknown;
    };
    "rebalancing.session": { args: SessionArgs; result: RebalancingSession };
  }
}
