// The normal start of the application: open the database, then hand over what the start page shows.
import { getDatabaseSummary, initializeDatabase } from "../lib/db";
import type { DatabaseSummary } from "../core";
import { showDatabaseCriticalError } from "./critical-error";

/** Resolves with the start page's data; on failure the page body already holds the notice. */
export async function bootApp(): Promise<DatabaseSummary> {
  try {
    await initializeDatabase();
    return getDatabaseSummary();
  } catch (error) {
    showDatabaseCriticalError();
    throw error;
  }
}
