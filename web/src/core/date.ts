// Typed commands of calendar dates, by the core's own rule.
import { runCommand } from "./run";

export function coreIsoDateUtc(ms: number): string {
  return runCommand("date.isoDateUtc", { ms });
}

/** The core's reading of a calendar date: epoch milliseconds, or null when it is not one. */
export function coreParseIsoDate(text: string): number | null {
  return runCommand("date.parseIsoDate", { text });
}

export function coreAddDays(date: string, days: number): string {
  return runCommand("date.addDays", { date, days });
}

declare module "./run" {
  interface Commands {
    "date.isoDateUtc": { args: { ms: number }; result: string };
    "date.parseIsoDate": { args: { text: string }; result: number | null };
    "date.addDays": { args: { date: string; days: number }; result: string };
  }
}
