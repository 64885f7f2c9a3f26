// Typed commands of the demo data and the diagnostics counts.
import { runCommand } from "./run";

export interface DemoSeedCounts {
  accounts: number;
  subPortfolios: number;
  instruments: number;
  historyRows: number;
  cacheRows: number;
  transactions: number;
  availabilityRows: number;
}

export interface DiagnosticsCounts {
  accounts: number;
  assets: number;
  transactions: number;
  marketCache: number;
  externalAssets: number;
  assetsByType: Record<string, number>;
}

/** Fills the fresh demo database in one write; `today` is the local calendar date of now. */
export function seedDemoDatabase(now: number, today: string): DemoSeedCounts {
  return runCommand("demo.seed", { now, today });
}

export function diagnosticsCounts(): DiagnosticsCounts {
  return runCommand("diagnostics.counts");
}

declare module "./run" {
  interface Commands {
    "demo.seed": { args: { now: number; today: string }; result: DemoSeedCounts };
    "diagnostics.counts": { args: null; result: DiagnosticsCounts };
  }
}
