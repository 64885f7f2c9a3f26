// Typed commands of the database's start: migrations, the seed list, the default account, counts.
import { runCommand } from "./run";

export interface SeedCheck {
  count: number;
  needed: boolean;
}

export interface DatabaseSummary {
  assets: number;
  accounts: number;
}

export function migrate(): void {
  runCommand("db.migrate");
}

export function seedCheck(): SeedCheck {
  return runCommand("seed.check");
}

export function seedAssets(records: unknown, now: number): { inserted: number } {
  return runCommand("seed.assets", { records, now });
}

export function ensureDefaultAccount(now: number): { created: boolean } {
  return runCommand("db.ensureDefaultAccount", { now });
}

export function summary(): DatabaseSummary {
  return runCommand("db.summary");
}

declare module "./run" {
  interface Commands {
    "db.migrate": { args: null; result: unknown };
    "seed.check": { args: null; result: SeedCheck };
    "seed.assets": { args: { records: unknown; now: number }; result: { inserted: number } };
    "db.ensureDefaultAccount": { args: { now: number }; result: { created: boolean } };
    "db.summary": { args: null; result: DatabaseSummary };
  }
}
