// Typed commands of the start guide.
import { runCommand } from "./run";

export type GuideItem =
  | { id: "unpriced"; count: number }
  | { id: "accounts" }
  | { id: "purchaseDates" }
  | { id: "benchmarkHistory" };

export type GuideCard =
  | { card: null; items: [] }
  | { card: "start"; items: { sourceDone: boolean; sourceSkipped: boolean } }
  | { card: "next"; items: GuideItem[] };

export interface GuideFacts {
  hidden: boolean;
  hasData: boolean;
  hasPriceSource: boolean;
  sourceSkipped: boolean;
  accountCount: number;
  hasDatedPurchases: boolean;
  assetsWithoutPrice: number;
  hasBenchmarkHistory: boolean;
}

export type GuideSettingKey = "guide_hidden_at" | "guide_source_skipped_at";

/** The guide's facts and card; `localMidnight` is the instant that starts today here. */
export function decideGuide(localMidnight: number): { facts: GuideFacts; decision: GuideCard } {
  return runCommand("guide.decide", { localMidnight });
}

/** Stores one of the guide's keys with an instant as its value (a write: use mutateDatabase). */
export function storeGuideSetting(key: GuideSettingKey, value: number): void {
  runCommand("guide.writeSetting", { key, value });
}

declare module "./run" {
  interface Commands {
    "guide.decide": {
      args: { localMidnight: number };
      result: {
        facts: GuideFacts;
        decision: GuideCard;
      };
    };
    "guide.writeSetting": { args: { key: GuideSettingKey; value: number }; result: unknown };
  }
}
