// Puts the database client over a fake core and a fake storage adapter, and records what it announces.
import { vi } from "vitest";
import { leaveDemoModeForTests } from "../src/lib/demo-mode";
import { loadCore, unloadCoreForTests } from "../src/core";
import { resetDatabaseClientForTests, setReloadPageForTests } from "../src/lib/db/client";
import { dbEvents, type DbEventName } from "../src/lib/db/events";
import { opfsStorage, setDbStorage } from "../src/lib/db/storage";
import seedList from "../src/lib/db/seeds/assets_seed.json";
import { createFakeCore, type FakeCore } from "./fake-core";
import { FakeStorage } from "./fake-storage";

const EVENTS: DbEventName[] = [
  "db-updated",
  "bookkeeping-updated",
  "save-status-changed",
  "protection-changed",
  "network-log-updated",
];

export interface Harness {
  fake: FakeCore;
  storage: FakeStorage;
  fetchMock: ReturnType<typeof vi.fn>;
  reload: ReturnType<typeof vi.fn>;
  /** Names of the events fired on `dbEvents`, in order. */
  events: DbEventName[];
  /** First arguments of console.error calls, in order. */
  errors: unknown[][];
  infos: unknown[][];
  dispose(): void;
}

export async function createHarness(): Promise<Harness> {
  resetDatabaseClientForTests();
  leaveDemoModeForTests();
  unloadCoreForTests();
  const fake = createFakeCore();
  await loadCore(() => Promise.resolve(fake));
  const storage = new FakeStorage();
  setDbStorage(storage);
  const fetchMock = vi.fn(() => Promise.resolve(new Response(JSON.stringify(seedList))));
  vi.stubGlobal("fetch", fetchMock);
  const reload = vi.fn();
  setReloadPageForTests(reload);
  document.body.innerHTML = '<div id="root"></div>';

  const events: DbEventName[] = [];
  const record = (event: Event) => events.push(event.type as DbEventName);
  for (const name of EVENTS) dbEvents.addEventListener(name, record);
  const errors: unknown[][] = [];
  const infos: unknown[][] = [];
  vi.spyOn(console, "error").mockImplementation((...args: unknown[]) => void errors.push(args));
  vi.spyOn(console, "info").mockImplementation((...args: unknown[]) => void infos.push(args));
  vi.spyOn(console, "warn").mockImplementation(() => undefined);

  return {
    fake,
    storage,
    fetchMock,
    reload,
    events,
    errors,
    infos,
    dispose() {
      for (const name of EVENTS) dbEvents.removeEventListener(name, record);
      resetDatabaseClientForTests();
      leaveDemoModeForTests();
      setDbStorage(opfsStorage);
      unloadCoreForTests();
      vi.unstubAllGlobals();
    },
  };
}

/** The image the fake core exports next: one byte that tells the saves apart. */
export function tagImage(fake: FakeCore, tag: number): void {
  fake.image = Uint8Array.of(tag);
}

/** The tags of the images a storage adapter received. */
export function tags(images: Uint8Array[]): number[] {
  return images.map((image) => image[0] ?? -1);
}
