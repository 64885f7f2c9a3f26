// The adapter interface of the stored database image, which each storage adapter implements.
export type StoragePersistence = "granted" | "denied" | "unknown";

/** One stored file holding the whole database image. */
export interface DatabaseStorage {
  /** Whether this adapter can store anything in this page. */
  isAvailable(): Promise<boolean>;
  /** The whole stored image, or null when nothing is stored; other problems fail. */
  read(): Promise<Uint8Array | null>;
  /** Replaces the stored file by these bytes as a whole; fails on any problem. */
  write(bytes: Uint8Array): Promise<void>;
  /** Deletes the stored file; succeeds when there is none. */
  remove(): Promise<void>;
  /** Whether the storage is protected from eviction; never fails. */
  persistence(): Promise<StoragePersistence>;
  /** Asks for storage protected from eviction; never fails. */
  requestPersistence(): Promise<void>;
}
