// Change notices of the data layer: the in-page event target and the channel shared by the origin's pages.

export type DbEventName =
  | "db-updated"
  | "bookkeeping-updated"
  | "save-status-changed"
  | "protection-changed"
  | "network-log-updated";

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

/** Tells the origin's pages that bookkeeping (a source's attempt, a cached rate) changed. */
export function broadcastBookkeepingUpdated(): void {
  syncChannel?.postMessage("bookkeeping-updated");
}

/**
 * Calls `onChange` on every "db-updated" of this page and on every such message from the origin's
 * pages (the screens' reload trigger); returns the function that stops listening.
 */
export function onDataChanged(onChange: () => void): () => void {
  dbEvents.addEventListener("db-updated", onChange);
  const channel =
    typeof BroadcastChannel === "function" ? new BroadcastChannel(DB_SYNC_CHANNEL) : null;
  const onMessage = (event: MessageEvent) => {
    if (event.data === "db-updated") onChange();
  };
  channel?.addEventListener("message", onMessage);
  return () => {
    dbEvents.removeEventListener("db-updated", onChange);
    channel?.removeEventListener("message", onMessage);
    channel?.close();
  };
}

/**
 * Calls `onChange` on every "bookkeeping-updated" of this page and of the origin's pages: the
 * reload trigger of the screens that show sources' attempts and cached rates, besides
 * `onDataChanged`. Returns the function that stops listening.
 */
export function onBookkeepingChanged(onChange: () => void): () => void {
  dbEvents.addEventListener("bookkeeping-updated", onChange);
  const channel =
    typeof BroadcastChannel === "function" ? new BroadcastChannel(DB_SYNC_CHANNEL) : null;
  const onMessage = (event: MessageEvent) => {
    if (event.data === "bookkeeping-updated") onChange();
  };
  channel?.addEventListener("message", onMessage);
  return () => {
    dbEvents.removeEventListener("bookkeeping-updated", onChange);
    channel?.removeEventListener("message", onMessage);
    channel?.close();
  };
}
