// Where the database image is stored: the adapter interface, the origin-private file adapter and the choice between adapters.
import { isNativeShell } from "../shell";
import type { DatabaseStorage } from "./database-storage";

export type { DatabaseStorage, StoragePersistence } from "./database-storage";

export const DB_FILE_NAME = "kwintar.db";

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

/** The file "kwintar.db" at the root of the origin-private file system. */
export const opfsStorage: DatabaseStorage = {
  async isAvailable() {
    try {
      await opfsRoot();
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
      const root = await opfsRoot();
      const handle = await root.getFileHandle(DB_FILE_NAME, { create: true });
      if (typeof handle.createWritable !== "function") {
        throw new Error("OPFS createWritable not supported");
      }
      // The stream starts empty and commits its content as a whole only on close.
      const stream = await handle.createWritable();
      try {
        await stream.write(bytes as Uint8Array<ArrayBuffer>);
      } catch (error) {
        await stream.abort().catch(() => undefined);
        throw error;
      }
      await stream.close();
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
