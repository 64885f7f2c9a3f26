// Typed command of the retirement limit statuses. Amounts are decimal texts with their currency.
import type { RetirementLimitKind, RetirementLimitRow } from "./account";
import { runCommand } from "./run";
import type { MoneyAmount } from "./value";

export type RetirementLimitState = "ok" | "exceeded" | "stale" | "missing";

export interface RetirementLimitStatus {
  accountId: string;
  kind: RetirementLimitKind;
  year: number;
  limit: MoneyAmount | null;
  limitYear: number | null;
  contributed: MoneyAmount;
  remaining: MoneyAmount | null;
  overBy: MoneyAmount | null;
  state: RetirementLimitState;
  ignoredForeignDeposits: number;
  /** Percent of the limit used (decimal text, one place, at most 100), or null. */
  progress: string | null;
}

/** The statuses of every IKE and IKZE account for the local calendar date `today`. */
export function retirementLimitStatuses(today: string): {
  statuses: RetirementLimitStatus[];
  limits: RetirementLimitRow[];
} {
  return runCommand("limits.statuses", { today });
}

declare module "./run" {
  interface Commands {
    "limits.statuses": {
      args: { today: string };
      result: {
        statuses: RetirementLimitStatus[];
        limits: RetirementLimitRow[];
      };
    };
  }
}
