// Change notices of the data layer: the in-page event target and the channel shared by the origin's pages.

export type DbEventName =
  "db-updated" | "save-status-changed" | "protection-changed" | "network-log-updated";

/** In-page events of the data layer; none carries data. */
export const dbEvents = new EventTarget();

export function fireDbEvent(name: DbEventName): void {
  dbEvents.dispatchEvent(new Event(name));
}

export const DB_SYNC_CHANNEL = "kwintar-db-sync";

// Opened once when the module loads; the client only posts on it and never listens.
const syncChannel =
  typeof BroadcastChannel === "function" ? new BroadcastChannel(DB_SYNC_CHANNEL) : null;

/** Tells the origin's other channel objects (other pages and this one) that the data changed. */
export function broadcastDbUpdated(): void {
  syncChannel?.postMessage("db-updated");
}
