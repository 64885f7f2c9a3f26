// Handles for the end-to-end tests, built only into their bundle (mode "e2e"), never into the product.
import type { DatabaseSummary } from "../core";
import { getDatabaseSummary, getSaveStatus, mutateDatabase, type SaveStatus } from "../lib/db";

export interface TestHooks {
  /** Announces a write through the one write path, as a user change would. */
  change(): Promise<void>;
  saveStatus(): SaveStatus;
  /** The row counts of the open database. */
  summary(): DatabaseSummary;
}

declare global {
  interface Window {
    __kwintarTest?: TestHooks;
  }
}

export function installTestHooks(): void {
  window.__kwintarTest = {
    change: async () => {
      await mutateDatabase((db) => db.ensureDefaultAccount(Date.now()));
    },
    saveStatus: getSaveStatus,
    summary: getDatabaseSummary,
  };
}
