// Fills an empty instrument table from the seed list served with the page.
import * as core from "../../core";

export const SEED_URL = "/src/lib/db/seeds/assets_seed.json";

/**
 * Starts fetching the seed list for an open that will need it (nothing is stored yet), so that
 * the fetch runs while the database is being opened; `seedAssets` then takes the answer.
 */
export function fetchSeedListAhead(): Promise<Response> {
  // Fetched directly: the seed list is part of the page, not a request the log should record.
  const response = fetch(SEED_URL);
  // A failure is reported by the seeding that takes it.
  response.catch(() => undefined);
  return response;
}

async function loadSeedRecords(ahead?: Promise<Response>): Promise<unknown> {
  try {
    const response = await (ahead ?? fetchSeedListAhead());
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
export async function seedAssets(
  now: () => number = Date.now,
  ahead?: Promise<Response>,
): Promise<void> {
  try {
    if (!core.seedCheck().needed) return;
    const records = await loadSeedRecords(ahead);
    core.seedAssets(records, now());
  } catch (error) {
    console.error("[SEED] Failed to initialize asset seed:", error);
    throw error;
  }
}
