// A storage adapter in memory for the client's tests: records every call, can fail or hold its writes.
import type { DatabaseStorage, StoragePersistence } from "../src/lib/db/storage";

interface HeldWrite {
  bytes: Uint8Array;
  finish(): void;
  fail(error: Error): void;
}

export class FakeStorage implements DatabaseStorage {
  available = true;
  stored: Uint8Array | null = null;
  /** Every image handed to `write`, in order, whether it landed or not. */
  attempts: Uint8Array[] = [];
  /** When set, every write fails with this message. */
  failWith: string | null = null;
  /** When set, writes wait until the test finishes or fails them through `held`. */
  hold = false;
  held: HeldWrite[] = [];
  reads = 0;
  removes = 0;
  persistenceRequests = 0;
  /** Writes running at this moment, and the most that ever ran together. */
  active = 0;
  maxActive = 0;
  readError: Error | null = null;

  isAvailable(): Promise<boolean> {
    return Promise.resolve(this.available);
  }

  read(): Promise<Uint8Array | null> {
    this.reads += 1;
    if (this.readError) return Promise.reject(this.readError);
    return Promise.resolve(this.stored);
  }

  async write(bytes: Uint8Array): Promise<void> {
    this.attempts.push(bytes);
    this.active += 1;
    this.maxActive = Math.max(this.maxActive, this.active);
    try {
      if (this.hold) {
        await new Promise<void>((finish, fail) => this.held.push({ bytes, finish, fail }));
      }
      if (this.failWith !== null) throw new Error(this.failWith);
      this.stored = bytes;
    } finally {
      this.active -= 1;
    }
  }

  remove(): Promise<void> {
    this.removes += 1;
    this.stored = null;
    return Promise.resolve();
  }

  persistence(): Promise<StoragePersistence> {
    return Promise.resolve("granted");
  }

  requestPersistence(): Promise<void> {
    this.persistenceRequests += 1;
    return Promise.resolve();
  }
}
