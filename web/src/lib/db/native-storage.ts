// The storage adapter inside the desktop shell: the shell's database file commands over its command scheme.
import { invokeShell as invoke } from "../../platform/shell-bridge";
import type { DatabaseStorage } from "./database-storage";

export const nativeStorage: DatabaseStorage = {
  isAvailable: () => Promise.resolve(true),

  async read() {
    const response = await invoke("db_read");
    const bytes = new Uint8Array(await response.arrayBuffer());
    // The shell answers zero bytes when there is no file yet (it refuses to read an empty one).
    if (bytes.length === 0) {
      console.info("[DB] No database file yet, starting fresh");
      return null;
    }
    console.info("[DB] Database loaded from the app data folder");
    return bytes;
  },

  async write(bytes) {
    try {
      await invoke("db_write", bytes);
    } catch (error) {
      console.error("[DB] Failed to save the database file:", error);
      throw error;
    }
    console.info("[DB] Database saved to the app data folder");
  },

  async remove() {
    await invoke("db_remove");
    console.info("[DB] Database file deleted");
  },

  persistence: () => Promise.resolve("granted"),
  requestPersistence: () => Promise.resolve(),
};
