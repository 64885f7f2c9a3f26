// The page's side of the net-worth engine: the core values the portfolio; each hook instance
// keeps the allocation that came with every breakdown it was given.
import type { MoneyAmount, NetWorthBreakdown, NetWorthCalculation } from "../core";

export type NetWorthAllocation = NetWorthCalculation["allocation"];
export type NetWorthValidation = NetWorthCalculation["validation"];

export class NetWorthEngine {
  private readonly allocations = new WeakMap<NetWorthBreakdown, NetWorthAllocation>();
  private readonly validations = new WeakMap<NetWorthBreakdown, NetWorthValidation>();

  constructor(readonly baseCurrency = "PLN") {}

  /** Keeps the allocation the core computed, with the same rates, for its breakdown. */
  remember(calculation: NetWorthCalculation): void {
    this.allocations.set(calculation.breakdown, calculation.allocation);
    this.validations.set(calculation.breakdown, calculation.validation);
  }

  /** The core's consistency check of a breakdown this engine computed; null for any other. */
  validateNetWorthCalculation(breakdown: NetWorthBreakdown): NetWorthValidation | null {
    return this.validations.get(breakdown) ?? null;
  }

  /** The allocation of a breakdown this engine computed; null for any other. */
  allocationOf(breakdown: NetWorthBreakdown): NetWorthAllocation | null {
    return this.allocations.get(breakdown) ?? null;
  }

  zero(): MoneyAmount {
    return { amount: "0", currency: this.baseCurrency };
  }
}
