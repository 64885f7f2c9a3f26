// Fills the fresh demo database with fictitious data: one write of the core, dated for today.
import { localDateString, mutateDatabase } from "../lib/db";

export const DEMO_SOURCE_NAME = "Arkusz DEMO";
export const DEMO_BENCHMARK = "DEMOINDEKS";

/** Resolves once the seed is written; a failure rolls the whole write back and rejects. */
export async function seedDemoData(now: number): Promise<void> {
  const today = localDateString(new Date(now));
  await mutateDatabase((db) => db.seedDemoDatabase(now, today));
}
