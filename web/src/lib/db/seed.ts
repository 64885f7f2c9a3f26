// Fills an empty instrument table from the seed list served with the page.
import * as core from "../../core";

export const SEED_URL = "/src/lib/db/seeds/assets_seed.json";

async function loadSeedRecords(): Promise<unknown> {
  try {
    // Fetched directly: the seed list is part of the page, not a request the log should record.
    const response = await fetch(SEED_URL);
    if (!response.ok) {
      throw new Error(`Failed to load seed data: ${response.status} ${response.statusText}`);
    }
    return (await response.json()) as unknown;
  } catch (error) {
    console.error("[SEED] Error loading seed data:", error);
    throw error;
  }
}

/**
 * Seeds the instrument table when it is empty. The core checks, logs and inserts (a bad record
 * is skipped there); a list that cannot be loaded fails the open.
 */
export async function seedAssets(now: () => number = Date.now): Promise<void> {
  try {
    if (!core.seedCheck().needed) return;
    const records = await loadSeedRecords();
    core.seedAssets(records, now());
  } catch (error) {
    console.error("[SEED] Failed to initialize asset seed:", error);
    throw error;
  }
}
