// The two start paths that open a database: the normal start (tab lock, storage, open, bond data) and the demo.
import type { ComponentType, ReactNode } from "react";
import { showDatabaseCriticalError } from "../lib/critical-error";
import { enterDemoMode } from "../lib/demo-mode";

/** What the start shows while it waits. */
export interface BootViews {
  /** Another page owns the database; this one waits for it to go. */
  showTabLocked(): void;
  showLoading(): void;
  /** Puts the unlock screen in the page's root while the stored database is locked. */
  showUnlock(screen: ReactNode): void;
}

export const DEMO_FAILURE_HTML =
  '<div id="db-critical-error">Nie udało się uruchomić demo — odśwież stronę.</div>';

async function startBondData(): Promise<void> {
  let bonds: typeof import("../market/bond-data-refresh");
  try {
    bonds = await import("../market/bond-data-refresh");
  } catch (error) {
    console.warn("[BONDS] Bond data module failed to load, the bundled data is used", error);
    return;
  }
  try {
    bonds.loadStoredBondData();
    bonds.startBondDataSync();
  } catch (error) {
    // Bond data never stops the start; the bundled data stays in use.
    console.warn("[BONDS] Bond data could not be started", error);
  }
}

/** Resolves with the application root; on failure the page body already holds the notice. */
export async function bootApp(views: BootViews): Promise<ComponentType> {
  let root: ComponentType;
  try {
    const [rootModule, { acquireTabLock }, gateModule] = await Promise.all([
      import("./AppRoot"),
      import("../lib/db/tab-lock"),
      import("../protection/unlock-gate"),
    ]);
    root = rootModule.AppRoot;
    let blocked = false;
    await acquireTabLock(() => {
      blocked = true;
      views.showTabLocked();
    });
    if (blocked) views.showLoading();
    // The database is opened only once this page holds the lock.
    const [database, { selectDbStorage }] = await Promise.all([
      import("../lib/db"),
      import("../lib/db/storage"),
    ]);
    await selectDbStorage();
    await gateModule.openOrUnlockDatabase(database, (initial) =>
      gateModule.runUnlockGate(initial, database, views.showUnlock),
    );
  } catch (error) {
    showDatabaseCriticalError();
    throw error;
  }
  await startBondData();
  return root;
}

/** Opens an empty in-memory database, fills it with the demo data and resolves with the root. */
export async function bootDemo(): Promise<ComponentType> {
  // First, so that the data layer and the fetch see the demo from their first call.
  enterDemoMode();
  try {
    const [rootModule, database, { seedDemoData }] = await Promise.all([
      import("./AppRoot"),
      import("../lib/db"),
      import("./demo-seed"),
    ]);
    await database.initializeDatabase();
    await seedDemoData(Date.now());
    return rootModule.AppRoot;
  } catch (error) {
    document.body.innerHTML = DEMO_FAILURE_HTML;
    throw error;
  }
}
