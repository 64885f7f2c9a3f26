// A stand-in for the core module: the same C interface over a small heap, with commands written in JavaScript.
import type { KwintarCoreModule, Pointer } from "../src/core/abi";

export type FakeHandler = (args: Record<string, unknown>) => {
  result?: unknown;
  /** The core's write mark of the command; false unless given. */
  write?: boolean;
  error?: { name: string; message: string; detail?: unknown };
  logs?: { level: string; message: string }[];
};

export interface FakeCore extends KwintarCoreModule {
  handlers: Record<string, FakeHandler>;
  /** Every command name called, in order. */
  calls: string[];
  /** Pointers handed out by _malloc and not yet freed. */
  live: Set<Pointer>;
  image: Uint8Array | null;
  /** Images exported so far. */
  exports: number;
  /** When set, the next exports fail with this error record. */
  exportError: { name: string; message: string } | null;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** A fake with an in-memory instrument table and account count, enough for the open sequence. */
export function createFakeCore(): FakeCore {
  let next = 8;
  const heap = new Uint8Array(1 << 20);
  const live = new Set<Pointer>();
  let assets = 0;
  let accounts = 0;
  let out: { ptr: Pointer; size: number } = { ptr: 0, size: 0 };

  const alloc = (size: number): Pointer => {
    const ptr = next;
    next += Math.max(size, 1);
    return ptr;
  };
  const writeResponse = (value: unknown): Pointer => {
    const bytes = encoder.encode(JSON.stringify(value));
    const ptr = alloc(bytes.length + 1);
    heap.set(bytes, ptr);
    heap[ptr + bytes.length] = 0;
    return ptr;
  };
  const readString = (ptr: Pointer): string => {
    let end = ptr;
    while (heap[end] !== 0) end++;
    return decoder.decode(heap.subarray(ptr, end));
  };

  const fake: FakeCore = {
    HEAPU8: heap,
    handlers: {
      "db.migrate": () => ({ result: null }),
      "seed.check": () => ({ result: { count: assets, needed: assets === 0 } }),
      "seed.assets": (args) => {
        const records = args["records"] as unknown[];
        if (assets === 0) assets = records.length;
        return { result: { inserted: records.length } };
      },
      "db.ensureDefaultAccount": () => {
        const created = accounts === 0;
        if (created) accounts = 1;
        return { result: { created } };
      },
      "db.summary": () => ({ result: { assets, accounts } }),
    },
    calls: [],
    live,
    image: null,
    exports: 0,
    exportError: null,
    _malloc(size) {
      const ptr = alloc(size);
      live.add(ptr);
      return ptr;
    },
    _free(ptr) {
      if (!live.delete(ptr)) throw new Error(`free of unknown pointer ${ptr}`);
    },
    _kw_open(data, size) {
      fake.image = heap.slice(data, data + size);
      // An empty image is an empty database; the fake keeps no tables inside its images.
      if (size === 0) [assets, accounts] = [0, 0];
      return writeResponse({ ok: true, result: null, write: false, logs: [] });
    },
    _kw_export() {
      fake.exports += 1;
      if (fake.exportError) {
        return writeResponse({ ok: false, error: { ...fake.exportError, detail: null }, logs: [] });
      }
      const bytes = fake.image ?? new Uint8Array();
      out = { ptr: alloc(bytes.length), size: bytes.length };
      heap.set(bytes, out.ptr);
      return writeResponse({ ok: true, result: { size: bytes.length }, write: false, logs: [] });
    },
    _kw_out_data: () => out.ptr,
    _kw_out_size: () => out.size,
    _kw_call(namePtr, argsPtr) {
      const name = readString(namePtr);
      fake.calls.push(name);
      const handler = fake.handlers[name];
      if (!handler) {
        return writeResponse({
          ok: false,
          error: { name: "UnknownCommandError", message: `Unknown command: ${name}`, detail: null },
          logs: [],
        });
      }
      const {
        result = null,
        write = false,
        error,
        logs = [],
      } = handler(JSON.parse(readString(argsPtr)));
      return writeResponse(error ? { ok: false, error, logs } : { ok: true, result, write, logs });
    },
    UTF8ToString: readString,
    stringToUTF8(text, ptr, maxBytes) {
      const bytes = encoder.encode(text).subarray(0, maxBytes - 1);
      heap.set(bytes, ptr);
      heap[ptr + bytes.length] = 0;
    },
    lengthBytesUTF8: (text) => encoder.encode(text).length,
  };
  return fake;
}
