// The getters of the structure view over one breakdown and the engine that computed it.
import { useMemo } from "react";
import type { MoneyAmount, NetWorthBreakdown } from "../core";
import type { NetWorthEngine } from "./engine";

export interface CurrencyShare {
  currency: string;
  amount: MoneyAmount;
  /** Decimal text: amount ÷ net worth × 100, "0" when the net worth is zero. */
  percentage: string;
}

export interface AllocationGetters {
  getAssetAllocation: () => Record<string, MoneyAmount>;
  /** Sorted by percentage, largest first; equal percentages keep their order. */
  getCurrencyAllocation: () => CurrencyShare[];
  /** Liabilities ÷ assets × 100 as decimal text; "0" without assets or a breakdown. */
  getDebtToAssetRatio: () => string;
  /** No history of net worth is stored: always zero. */
  getNetWorthGrowth: () => Promise<{ growthAmount: MoneyAmount; growthPercentage: string }>;
}

export function allocationGetters(
  breakdown: NetWorthBreakdown | null,
  engine: NetWorthEngine,
): AllocationGetters {
  const allocation = breakdown ? engine.allocationOf(breakdown) : null;
  return {
    getAssetAllocation: () => ({ ...(allocation?.assetAllocation ?? {}) }),
    getCurrencyAllocation: () => [...(allocation?.currencyAllocation ?? [])],
    getDebtToAssetRatio: () => allocation?.debtToAssetRatio ?? "0",
    getNetWorthGrowth: () =>
      Promise.resolve({ growthAmount: engine.zero(), growthPercentage: "0" }),
  };
}

/** Recomputed only when the breakdown or the engine changes. */
export function useAllocationGetters(
  breakdown: NetWorthBreakdown | null,
  engine: NetWorthEngine,
): AllocationGetters {
  return useMemo(() => allocationGetters(breakdown, engine), [breakdown, engine]);
}
