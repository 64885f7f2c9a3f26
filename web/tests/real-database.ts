// A test harness that opens the real core module's database through the page's client, with the
// seed list served from memory and an in-memory storage adapter.
import { cleanup } from "@testing-library/react";
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { afterAll, afterEach, beforeAll, beforeEach, vi } from "vitest";
import type { CreateKwintarCore } from "../src/core/abi";
import * as core from "../src/core";
import { dbEvents, initializeDatabase } from "../src/lib/db";
import { resetDatabaseClientForTests } from "../src/lib/db/client";
import { opfsStorage, setDbStorage } from "../src/lib/db/storage";
import seedList from "../src/lib/db/seeds/assets_seed.json";
import { FakeStorage } from "./fake-storage";

const GLUE = resolve(import.meta.dirname, "../src/core/generated/kwintar-core.mjs");
const WASM = resolve(import.meta.dirname, "../public/sql-wasm-browser.wasm");

/** Whether the module has been built (`make core-wasm`); tests over it skip otherwise. */
export const realModuleBuilt = existsSync(GLUE) && existsSync(WASM);

/** Counts the "db-updated" events since the last reset. */
export interface UpdateCounter {
  count: number;
}

/**
 * Registers hooks, inside the calling describe block, that give every test a freshly opened,
 * migrated and seeded database of the real module; returns the counter of announced writes.
 */
export function useRealDatabase(): UpdateCounter {
  const updates: UpdateCounter = { count: 0 };
  const countUpdate = () => void updates.count++;
  let createCore: CreateKwintarCore;

  beforeAll(async () => {
    ({ default: createCore } = (await import(/* @vite-ignore */ pathToFileURL(GLUE).href)) as {
      default: CreateKwintarCore;
    });
  });

  beforeEach(async () => {
    resetDatabaseClientForTests();
    core.unloadCoreForTests();
    await core.loadCore(() => createCore({ wasmBinary: readFileSync(WASM) }));
    setDbStorage(new FakeStorage());
    vi.stubGlobal(
      "fetch",
      vi.fn(() => Promise.resolve(new Response(JSON.stringify(seedList)))),
    );
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    await initializeDatabase();
    updates.count = 0;
    dbEvents.addEventListener("db-updated", countUpdate);
  });

  afterEach(() => {
    cleanup();
    dbEvents.removeEventListener("db-updated", countUpdate);
    resetDatabaseClientForTests();
    setDbStorage(opfsStorage);
    vi.unstubAllGlobals();
  });

  afterAll(() => core.unloadCoreForTests());

  return updates;
}
