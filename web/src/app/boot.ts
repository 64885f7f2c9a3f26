// The normal start of the application: take the tab lock, choose the storage, open the database, hand over the start page's data.
import type { DatabaseSummary } from "../core";
import { acquireTabLock, getDatabaseSummary, initializeDatabase, selectDbStorage } from "../lib/db";
import { showDatabaseCriticalError } from "./critical-error";

/** What the start shows while it waits. */
export interface BootViews {
  /** Another page owns the database; this one waits for it to go. */
  showTabLocked(): void;
  showLoading(): void;
}

/** Resolves with the start page's data; on failure the page body already holds the notice. */
export async function bootApp(views: BootViews): Promise<DatabaseSummary> {
  try {
    let blocked = false;
    await acquireTabLock(() => {
      blocked = true;
      views.showTabLocked();
    });
    if (blocked) views.showLoading();
    // The database is opened only once this page holds the lock.
    await selectDbStorage();
    await initializeDatabase();
    return getDatabaseSummary();
  } catch (error) {
    showDatabaseCriticalError();
    throw error;
  }
}
