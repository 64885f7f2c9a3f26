// The storage adapters: the origin-private file against a small fake file system, the shell's commands against a mocked fetch.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { nativeStorage } from "../src/lib/db/native-storage";
import type { OpfsWriteReply, OpfsWriteRequest } from "../src/lib/db/opfs-file";
import {
  getDbStorage,
  OpfsWriter,
  opfsStorage,
  selectDbStorage,
  setDbStorage,
} from "../src/lib/db/storage";

function notFound(name: string): DOMException {
  return new DOMException(`${name} not found`, "NotFoundError");
}

/** The root folder of an origin-private file system, in memory. A writable commits on close. */
class FakeOpfsRoot {
  files = new Map<string, Uint8Array>();
  writable = true;
  failWrites: Error | null = null;
  removeError: Error | null = null;

  getFileHandle(name: string, options?: { create?: boolean }) {
    if (!this.files.has(name)) {
      if (!options?.create) return Promise.reject(notFound(name));
      this.files.set(name, new Uint8Array());
    }
    const handle: Record<string, unknown> = {
      getFile: () => {
        const bytes = this.files.get(name) ?? new Uint8Array();
        return Promise.resolve({ arrayBuffer: () => Promise.resolve(bytes.slice().buffer) });
      },
    };
    if (this.writable) {
      handle["createWritable"] = () => {
        const parts: Uint8Array[] = [];
        return Promise.resolve({
          write: (bytes: Uint8Array) =>
            this.failWrites
              ? Promise.reject(this.failWrites)
              : (parts.push(bytes.slice()), Promise.resolve()),
          close: () => {
            const size = parts.reduce((sum, part) => sum + part.length, 0);
            const whole = new Uint8Array(size);
            let offset = 0;
            for (const part of parts) {
              whole.set(part, offset);
              offset += part.length;
            }
            this.files.set(name, whole);
            return Promise.resolve();
          },
          abort: () => Promise.resolve(),
        });
      };
    }
    return Promise.resolve(handle);
  }

  removeEntry(name: string) {
    if (this.removeError) return Promise.reject(this.removeError);
    if (!this.files.delete(name)) return Promise.reject(notFound(name));
    return Promise.resolve();
  }
}

let root: FakeOpfsRoot;
let logs: { level: string; args: unknown[] }[];

function stubStorageManager(manager: Record<string, unknown> | undefined): void {
  vi.stubGlobal("navigator", manager === undefined ? {} : { storage: manager });
}

function logged(level: string): unknown[] {
  return logs.filter((line) => line.level === level).map((line) => line.args[0]);
}

beforeEach(() => {
  root = new FakeOpfsRoot();
  stubStorageManager({ getDirectory: () => Promise.resolve(root) });
  logs = [];
  for (const level of ["info", "warn", "error"] as const) {
    vi.spyOn(console, level).mockImplementation((...args: unknown[]) => {
      logs.push({ level, args });
    });
  }
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  setDbStorage(opfsStorage);
});

describe("origin-private file adapter", () => {
  it("reads nothing before the first write, then the written image, and an empty file as zero bytes", async () => {
    expect(await opfsStorage.read()).toBeNull();
    expect(logged("info")).toEqual(["[DB] No existing database in OPFS, starting fresh"]);

    await opfsStorage.write(Uint8Array.of(1, 2, 3));
    expect(root.files.get("kwintar.db")).toEqual(Uint8Array.of(1, 2, 3));
    expect(await opfsStorage.read()).toEqual(Uint8Array.of(1, 2, 3));

    root.files.set("kwintar.db", new Uint8Array());
    const empty = await opfsStorage.read();
    expect(empty).not.toBeNull();
    expect(empty).toHaveLength(0);
    expect(logged("info")).toEqual([
      "[DB] No existing database in OPFS, starting fresh",
      "[DB] Database saved to OPFS",
      "[DB] Database loaded from OPFS",
      "[DB] Database loaded from OPFS",
    ]);
  });

  it("a failing write leaves the previous file whole and fails with the error", async () => {
    await opfsStorage.write(Uint8Array.of(1));
    root.failWrites = new DOMException("quota", "QuotaExceededError");
    await expect(opfsStorage.write(Uint8Array.of(2, 2))).rejects.toThrow("quota");
    expect(root.files.get("kwintar.db")).toEqual(Uint8Array.of(1));
    expect(logged("error")).toEqual(["[DB] Failed to save to OPFS:"]);
  });

  it("refuses to write without writable streams", async () => {
    root.writable = false;
    await expect(opfsStorage.write(Uint8Array.of(1))).rejects.toThrow(
      "OPFS createWritable not supported",
    );
    expect(logged("error")).toEqual(["[DB] Failed to save to OPFS:"]);
  });

  it("removes the file, and succeeds when there is none; other errors fail", async () => {
    await opfsStorage.write(Uint8Array.of(1));
    await opfsStorage.remove();
    await opfsStorage.remove();
    expect(root.files.size).toBe(0);
    expect(logged("info").slice(1)).toEqual([
      "[DB] Database file deleted from OPFS",
      "[DB] No OPFS file to delete",
    ]);
    root.removeError = new DOMException("busy", "NoModificationAllowedError");
    await expect(opfsStorage.remove()).rejects.toThrow("busy");
  });

  it.each([
    ["a file system", { getDirectory: () => Promise.resolve({}) }, true],
    ["a refused file system", { getDirectory: () => Promise.reject(new Error("denied")) }, false],
    ["no file system", {}, false],
    ["no storage manager", undefined, false],
  ])("is available with %s: %s", async (_, manager, available) => {
    stubStorageManager(manager);
    expect(await opfsStorage.isAvailable()).toBe(available);
  });

  it.each([
    ["true", { persisted: () => Promise.resolve(true) }, "granted"],
    ["false", { persisted: () => Promise.resolve(false) }, "denied"],
    ["an error", { persisted: () => Promise.reject(new Error("no")) }, "unknown"],
    ["no question to ask", {}, "unknown"],
    ["no storage manager", undefined, "unknown"],
  ])("reports persistence from %s", async (_, manager, expected) => {
    stubStorageManager(manager);
    expect(await opfsStorage.persistence()).toBe(expected);
  });

  it("reports unknown persistence after 2000 ms when the storage manager never answers", async () => {
    vi.useFakeTimers();
    stubStorageManager({ persisted: () => new Promise(() => undefined) });
    let answer: string | null = null;
    void opfsStorage.persistence().then((value) => (answer = value));
    await vi.advanceTimersByTimeAsync(1999);
    expect(answer).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(answer).toBe("unknown");
  });

  it.each([
    [
      "granted",
      { persist: () => Promise.resolve(true) },
      { info: ["[DB] Persistence granted: true"], warn: [] },
    ],
    [
      "refused",
      { persist: () => Promise.resolve(false) },
      { info: ["[DB] Persistence granted: false"], warn: [] },
    ],
    [
      "failing",
      { persist: () => Promise.reject(new Error("nope")) },
      { info: [], warn: ["[DB] Persistence request failed:"] },
    ],
    ["missing", undefined, { info: [], warn: ["[DB] Persistence request failed:"] }],
  ])(
    "requests persistence without failing when the manager is %s",
    async (_, manager, expected) => {
      stubStorageManager(manager);
      await opfsStorage.requestPersistence();
      expect({ info: logged("info"), warn: logged("warn") }).toEqual(expected);
    },
  );

  it("gives up a persistence request after 2000 ms with a warning", async () => {
    vi.useFakeTimers();
    stubStorageManager({ persist: () => new Promise(() => undefined) });
    const request = opfsStorage.requestPersistence();
    await vi.advanceTimersByTimeAsync(2000);
    await request;
    expect(logged("warn")).toEqual([
      "[DB] Persistence request timed out after 2000ms. Continuing...",
    ]);
  });
});

describe("the writer worker", () => {
  /** A worker that keeps what it is sent; the test answers for it or makes it fail. */
  class HeldWorker {
    static last: HeldWorker | null = null;
    received: OpfsWriteRequest[] = [];
    terminated = false;
    onmessage: ((event: MessageEvent<OpfsWriteReply>) => void) | null = null;
    onerror: ((event: ErrorEvent) => void) | null = null;
    constructor() {
      HeldWorker.last = this;
    }
    postMessage(request: OpfsWriteRequest) {
      this.received.push(request);
    }
    terminate() {
      this.terminated = true;
    }
    answer(reply: OpfsWriteReply) {
      this.onmessage?.(new MessageEvent("message", { data: reply }));
    }
    fail() {
      this.onerror?.(new ErrorEvent("error", { message: "script failed", cancelable: true }));
    }
  }

  function started(): HeldWorker {
    const worker = HeldWorker.last;
    if (!worker) throw new Error("Expected a worker");
    return worker;
  }

  beforeEach(() => {
    HeldWorker.last = null;
    vi.stubGlobal("Worker", HeldWorker);
  });

  it("hands each write to the worker and passes on its answer, failures with their class", async () => {
    const writer = new OpfsWriter();
    const first = writer.write(Uint8Array.of(1));
    const second = writer.write(Uint8Array.of(2));
    const worker = started();
    expect(worker.received.map((request) => [...request.bytes])).toEqual([[1], [2]]);
    const [one, two] = worker.received.map((request) => request.id);
    worker.answer({ id: two ?? 0, ok: false, name: "QuotaExceededError", message: "quota" });
    worker.answer({ id: one ?? 0, ok: true });
    await expect(first).resolves.toBeUndefined();
    await expect(second).rejects.toMatchObject({ name: "QuotaExceededError", message: "quota" });
    expect(root.files.size).toBe(0);
  });

  it("writes in the page, in order, what a worker that failed left unanswered, and from then on", async () => {
    const writer = new OpfsWriter();
    const first = writer.write(Uint8Array.of(1));
    const second = writer.write(Uint8Array.of(2, 2));
    const worker = started();
    worker.fail();
    await Promise.all([first, second]);
    expect(worker.terminated).toBe(true);
    expect(root.files.get("kwintar.db")).toEqual(Uint8Array.of(2, 2));

    HeldWorker.last = null;
    await writer.write(Uint8Array.of(3));
    expect(HeldWorker.last).toBeNull();
    expect(root.files.get("kwintar.db")).toEqual(Uint8Array.of(3));
    expect(logged("warn")).toEqual(["[DB] OPFS writer failed, saving in the page:"]);
  });
});

describe("native adapter", () => {
  let fetchMock: ReturnType<typeof vi.fn>;

  function answer(status: number, body: BodyInit | null, type = "application/octet-stream") {
    fetchMock.mockResolvedValueOnce(
      new Response(body, { status, headers: { "Content-Type": type } }),
    );
  }

  beforeEach(() => {
    fetchMock = vi.fn();
    vi.stubGlobal("fetch", fetchMock);
  });

  it("reads the file's bytes, and zero bytes as no file yet", async () => {
    answer(200, Uint8Array.of(83, 81, 76));
    expect(await nativeStorage.read()).toEqual(Uint8Array.of(83, 81, 76));
    answer(200, new Uint8Array());
    expect(await nativeStorage.read()).toBeNull();
    expect(fetchMock).toHaveBeenCalledWith("ipc://localhost/db_read", { method: "POST" });
    expect(logged("info")).toEqual([
      "[DB] Database loaded from the app data folder",
      "[DB] No database file yet, starting fresh",
    ]);
  });

  it("writes the image as the raw request body and removes with an empty one", async () => {
    answer(200, "null", "application/json");
    answer(200, "null", "application/json");
    const image = Uint8Array.of(0, 1, 255);
    await nativeStorage.write(image);
    await nativeStorage.remove();
    expect(fetchMock.mock.calls).toEqual([
      [
        "ipc://localhost/db_write",
        {
          method: "POST",
          body: image,
          headers: { "Content-Type": "application/octet-stream" },
        },
      ],
      ["ipc://localhost/db_remove", { method: "POST" }],
    ]);
    expect(logged("info")).toEqual([
      "[DB] Database saved to the app data folder",
      "[DB] Database file deleted",
    ]);
  });

  it.each([
    ["read", 400, "cannot read kwintar.db: kwintar.db is empty"],
    ["read", 400, "no app data folder: No home directory"],
    ["write", 400, "cannot write kwintar.db: Permission denied (os error 13)"],
    ["write", 403, "origin refused: http://evil.example"],
    ["remove", 400, "cannot remove kwintar.db: Device or resource busy (os error 16)"],
    ["remove", 404, "unknown command: db_remove"],
  ] as const)(
    "%s fails with the shell's text unchanged (%i %s)",
    async (operation, status, text) => {
      answer(status, text, "text/plain");
      const run = {
        read: () => nativeStorage.read(),
        write: () => nativeStorage.write(Uint8Array.of(1)),
        remove: () => nativeStorage.remove(),
      }[operation];
      const error = await run().then(
        () => null,
        (failure: unknown) => failure,
      );
      expect(error).toBeInstanceOf(Error);
      expect((error as Error).message).toBe(text);
      expect(logged("error")).toEqual(
        operation === "write" ? ["[DB] Failed to save the database file:"] : [],
      );
    },
  );

  it("passes on a failure of the request itself", async () => {
    fetchMock.mockRejectedValueOnce(new TypeError("Load failed"));
    await expect(nativeStorage.read()).rejects.toThrow("Load failed");
  });

  it("stores always, as if persisted", async () => {
    expect(await nativeStorage.isAvailable()).toBe(true);
    expect(await nativeStorage.persistence()).toBe("granted");
    await nativeStorage.requestPersistence();
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe("selectDbStorage", () => {
  it("keeps the browser adapter outside the shell and installs the native one inside", async () => {
    await selectDbStorage();
    expect(getDbStorage()).toBe(opfsStorage);
    vi.stubGlobal("__KWINTAR_SHELL__", true);
    await selectDbStorage();
    expect(getDbStorage()).toBe(nativeStorage);
  });
});
