// Module state shared by the database client, its persistence and the protection layer.

export interface CachedStoredBytes {
  bytes: Uint8Array | null;
}

export const dbState = {
  /** An in-memory database exists in the core (from the image load until it is abandoned). */
  hasHandle: false,
  /** Open: migrated, seeded and given its default account. */
  open: false,
  initializing: false,
  /** Set while the open migrates and seeds; writes then announce nothing and no save runs. */
  migrating: false,
  /** Nothing is stored in this page: the demo, or no usable storage adapter. */
  storageDisabled: false,
  /** The stored image as read by the stored-state check, kept for the next open. */
  cachedStoredBytes: null as CachedStoredBytes | null,
};

export function resetDbStateForTests(): void {
  dbState.hasHandle = false;
  dbState.open = false;
  dbState.initializing = false;
  dbState.migrating = false;
  dbState.storageDisabled = false;
  dbState.cachedStoredBytes = null;
}
