// Handles for the end-to-end tests, built only into their bundle (mode "e2e"), never into the product.
import { getSaveStatus, mutateDatabase, type SaveStatus } from "../lib/db";

export interface TestHooks {
  /** Announces a write through the one write path, as a user change would. */
  change(): Promise<void>;
  saveStatus(): SaveStatus;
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
  };
}
