// Where the database image is stored: the adapter interface, the origin-private file adapter and the choice between adapters.
import { isNativeShell } from "../shell";
import type { DatabaseStorage } from "./database-storage";
import { WorkerClient } from "../worker-client";
import { DB_FILE_NAME, writeOpfsFile, type OpfsWriteRequest } from "./opfs-file";

export { DB_FILE_NAME };

export type { DatabaseStorage, StoragePersistence } from "./database-storage";

/** How long the storage manager may take to answer before the answer counts as unknown. */
export const PERSISTENCE_TIMEOUT_MS = 2000;

const TIMED_OUT = Symbol("timed out");

function withTimeout<T>(promise: Promise<T>): Promise<T | typeof TIMED_OUT> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<typeof TIMED_OUT>((resolve) => {
    timer = setTimeout(() => resolve(TIMED_OUT), PERSISTENCE_TIMEOUT_MS);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Checked by name: a DOMException need not be an instance of this realm's Error.
function isNotFound(error: unknown): boolean {
  return (
    typeof error === "object" &&
    error !== null &&
    (error as { name?: unknown }).name === "NotFoundError"
  );
}

function opfsRoot(): Promise<FileSystemDirectoryHandle> {
  return navigator.storage.getDirectory();
}

/**
 * Hands writes to a worker. A write on the page's main thread stops while the browser shows its
 * leave-page question and dies with the page when the user leaves; in the worker it finishes.
 * Without workers, or when the worker cannot start, the page writes itself.
 */
export class OpfsWriter {
  private readonly client = new WorkerClient<Uint8Array, void>({
    create: () =>
      new Worker(new URL("./opfs-writer.worker.ts", import.meta.url), { type: "module" }),
    // Copied, not transferred: the page keeps the bytes in case the worker fails.
    message: (id, bytes) => ({ message: { id, bytes } satisfies OpfsWriteRequest }),
    unavailableLog: "[DB] OPFS writer unavailable, saving in the page:",
    failedLog: "[DB] OPFS writer failed, saving in the page:",
    // The writes the worker left unanswered are made by the page, in their order.
    takeOver: (unanswered) => {
      void unanswered.reduce(
        (previous, { job, resolve, reject }) =>
          previous.then(() => writeOpfsFile(job).then(resolve, reject)),
        Promise.resolve(),
      );
    },
  });

  /** Starts the worker ahead of the first write, which may come as the page is left. */
  warmUp(): void {
    this.client.start();
  }

  write(bytes: Uint8Array): Promise<void> {
    const worker = this.client.start();
    if (!worker) return writeOpfsFile(bytes);
    return this.client.call(worker, bytes);
  }
}

const writer = new OpfsWriter();

/** The file "kwintar.db" at the root of the origin-private file system. */
export const opfsStorage: DatabaseStorage = {
  async isAvailable() {
    try {
      await opfsRoot();
      writer.warmUp();
      return true;
    } catch {
      return false;
    }
  },

  async read() {
    const root = await opfsRoot();
    try {
      const handle = await root.getFileHandle(DB_FILE_NAME);
      const file = await handle.getFile();
      const bytes = new Uint8Array(await file.arrayBuffer());
      console.info("[DB] Database loaded from OPFS");
      return bytes;
    } catch (error) {
      if (!isNotFound(error)) throw error;
      console.info("[DB] No existing database in OPFS, starting fresh");
      return null;
    }
  },

  async write(bytes) {
    try {
      await writer.write(bytes);
      console.info("[DB] Database saved to OPFS");
    } catch (error) {
      console.error("[DB] Failed to save to OPFS:", error);
      throw error;
    }
  },

  async remove() {
    const root = await opfsRoot();
    try {
      await root.removeEntry(DB_FILE_NAME);
      console.info("[DB] Database file deleted from OPFS");
    } catch (error) {
      if (!isNotFound(error)) throw error;
      console.info("[DB] No OPFS file to delete");
    }
  },

  async persistence() {
    const manager = typeof navigator === "undefined" ? undefined : navigator.storage;
    if (typeof manager?.persisted !== "function") return "unknown";
    try {
      const answer = await withTimeout(manager.persisted());
      if (answer === TIMED_OUT) return "unknown";
      return answer ? "granted" : "denied";
    } catch {
      return "unknown";
    }
  },

  async requestPersistence() {
    try {
      const manager = typeof navigator === "undefined" ? undefined : navigator.storage;
      if (typeof manager?.persist !== "function") throw new Error("No storage manager");
      const granted = await withTimeout(manager.persist());
      if (granted === TIMED_OUT) {
        console.warn(
          `[DB] Persistence request timed out after ${PERSISTENCE_TIMEOUT_MS}ms. Continuing...`,
        );
        return;
      }
      console.info(`[DB] Persistence granted: ${String(granted)}`);
    } catch (error) {
      console.warn("[DB] Persistence request failed:", error);
    }
  },
};

let currentStorage: DatabaseStorage = opfsStorage;

/** The adapter every read, write and removal of the stored image goes through. */
export function getDbStorage(): DatabaseStorage {
  return currentStorage;
}

/** Replaces the current adapter; the start-up does it once, tests use it to put in a fake. */
export function setDbStorage(storage: DatabaseStorage): void {
  currentStorage = storage;
}

/** Inside the native shell the shell's file commands store the image; elsewhere the browser does. */
export async function selectDbStorage(): Promise<void> {
  if (!isNativeShell()) return;
  const { nativeStorage } = await import("./native-storage");
  setDbStorage(nativeStorage);
}
