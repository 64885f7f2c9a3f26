// The two start paths that open a database: the normal start (tab lock, storage, open, bond data) and the demo.
import type { ComponentType, ReactNode } from "react";
import { showDatabaseCriticalError } from "../lib/critical-error";
import { enterDemoMode } from "../lib/demo-mode";
import { isNativeShell } from "../lib/shell";

/** What the start shows while it waits. */
export interface BootViews {
  /** Another page owns the database; this one waits for it to go. */
  showTabLocked(): void;
  showLoading(): void;
  /** Puts the unlock screen in the page's root while the stored database is locked. */
  showUnlock(screen: ReactNode): void;
}

type BondDataModule = typeof import("../market/bond-data-refresh");

/**
 * Starts fetching a module that a later step needs, so that no step waits for a chunk after the
 * one before it: each step still awaits its own, and a failure counts at that step.
 */
function fetchAhead<T>(module: Promise<T>): Promise<T> {
  module.catch(() => undefined);
  return module;
}

export const DEMO_FAILURE_HTML =
  '<div id="db-critical-error">Nie udało się uruchomić demo — odśwież stronę.</div>';

async function startBondData(module: Promise<BondDataModule>): Promise<void> {
  let bonds: BondDataModule;
  try {
    bonds = await module;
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
  const ahead = {
    database: fetchAhead(import("../lib/db")),
    storage: fetchAhead(import("../lib/db/storage")),
    bonds: fetchAhead(import("../market/bond-data-refresh")),
  };
  // Inside the shell the storage choice loads the native adapter.
  if (isNativeShell()) fetchAhead(import("../lib/db/native-storage"));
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
    const [database, { selectDbStorage }] = await Promise.all([ahead.database, ahead.storage]);
    await selectDbStorage();
    await gateModule.openOrUnlockDatabase(database, (initial) =>
      gateModule.runUnlockGate(initial, database, views.showUnlock),
    );
  } catch (error) {
    showDatabaseCriticalError();
    throw error;
  }
  await startBondData(ahead.bonds);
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
