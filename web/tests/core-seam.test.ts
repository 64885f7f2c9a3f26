// Error records become the page's error classes, and calls through the seam leave the module's heap clean.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  coerceError,
  CoreError,
  CoreFaultError,
  CorruptDatabaseError,
  DatabaseLockedError,
  exportImage,
  InternalError,
  isCoreFaulted,
  loadCore,
  openImage,
  ProtectionUnavailableError,
  seedCheck,
  summary,
  unloadCoreForTests,
  UnsupportedDatabaseError,
} from "../src/core";
import coreErrorClasses from "../../core/tests/fixtures/error_classes.json";
import { createFakeCore, type FakeCore } from "./fake-core";

describe("coerceError", () => {
  it.each([
    [DatabaseLockedError, "DatabaseLockedError", "Database is encrypted and locked"],
    [CorruptDatabaseError, "CorruptDatabaseError", "Encrypted database is damaged"],
    [
      UnsupportedDatabaseError,
      "UnsupportedDatabaseError",
      "Encrypted database was written by a newer version",
    ],
    [
      ProtectionUnavailableError,
      "ProtectionUnavailableError",
      "Protection is unavailable without persistent storage",
    ],
  ])("%o keeps its class and its default message", (ErrorClass, name, defaultMessage) => {
    const withMessage = coerceError({
      name,
      message: "Unsupported envelope version: 2",
      detail: null,
    });
    expect(withMessage).toBeInstanceOf(ErrorClass);
    expect(withMessage.name).toBe(name);
    expect(withMessage.message).toBe("Unsupported envelope version: 2");

    const bare = coerceError({ name, message: "", detail: null });
    expect(bare).toBeInstanceOf(ErrorClass);
    expect(bare.message).toBe(defaultMessage);
  });

  it.each(coreErrorClasses.classes)(
    "%s from the core keeps its name, message and detail",
    (name) => {
      const detail = { kind: "BadResponse", code: 26 };
      const error = coerceError({ name, message: "Database not initialized", detail });
      expect(error).toBeInstanceOf(CoreError);
      expect(error).toMatchObject({ name, message: "Database not initialized", detail });
    },
  );

  it.each([
    ["an unknown name", { name: "MysteryError", message: "?", detail: null }],
    ["an exception no rule named", { name: "Error", message: "vector", detail: null }],
    ["a record without a name", { message: "?" }],
    ["no record at all", null],
  ])("turns %s into a logged internal error", (_, record) => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const error = coerceError(record);
    expect(error).toBeInstanceOf(InternalError);
    expect(error.name).toBe("InternalError");
    expect(log).toHaveBeenCalledOnce();
  });
});

describe("the seam over a module", () => {
  let fake: FakeCore;

  beforeEach(async () => {
    unloadCoreForTests();
    fake = createFakeCore();
    await loadCore(() => Promise.resolve(fake));
  });
  afterEach(() => unloadCoreForTests());

  it("forwards each log line to the console at its level", () => {
    fake.handlers["seed.check"] = () => ({
      result: { count: 0, needed: true },
      logs: [
        { level: "debug", message: "d" },
        { level: "info", message: "[SEED] Checking if assets table needs seeding..." },
        { level: "warn", message: "w" },
        { level: "error", message: "e" },
      ],
    });
    const spies = {
      debug: vi.spyOn(console, "debug").mockImplementation(() => undefined),
      info: vi.spyOn(console, "info").mockImplementation(() => undefined),
      warn: vi.spyOn(console, "warn").mockImplementation(() => undefined),
      error: vi.spyOn(console, "error").mockImplementation(() => undefined),
    };
    expect(seedCheck()).toEqual({ count: 0, needed: true });
    expect(spies.debug).toHaveBeenCalledWith("d");
    expect(spies.info).toHaveBeenCalledWith("[SEED] Checking if assets table needs seeding...");
    expect(spies.warn).toHaveBeenCalledWith("w");
    expect(spies.error).toHaveBeenCalledWith("e");
  });

  it("throws the error class of a failed command, after forwarding its logs, and frees its strings", () => {
    fake.handlers["db.summary"] = () => ({
      error: { name: "SqliteError", message: "no such table: assets", detail: { code: 1 } },
      logs: [{ level: "error", message: "[DB] boom" }],
    });
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => summary()).toThrow(
      expect.objectContaining({ name: "SqliteError", message: "no such table: assets" }),
    );
    expect(log).toHaveBeenCalledWith("[DB] boom");
    expect(fake.live.size).toBe(0);
  });

  it("passes an image in and hands back a copy that outlives the next call", () => {
    const image = Uint8Array.from([83, 81, 76, 105, 116, 101, 0, 255]);
    openImage(image);
    expect(fake.image).toEqual(image);
    expect(fake.live.size).toBe(0);

    const exported = exportImage();
    expect(exported).toEqual(image);
    fake.HEAPU8.fill(0);
    expect(exported).toEqual(image);
  });

  it.each([
    ["an open", () => openImage(Uint8Array.from([83, 81, 76]))],
    ["a command", () => summary()],
  ])(
    "treats memory the module refuses during %s as a fault, writing nothing at address 0",
    (_, run) => {
      vi.spyOn(console, "error").mockImplementation(() => undefined);
      fake._malloc = () => 0;
      fake.HEAPU8.fill(7, 0, 64);
      expect(run).toThrow(CoreFaultError);
      expect(isCoreFaulted()).toBe(true);
      expect(fake.HEAPU8.subarray(0, 64).every((byte) => byte === 7)).toBe(true);
      expect(fake.image).toBeNull();
      expect(fake.calls).toEqual([]);
    },
  );

  it("stops for good after a trap of the module: no later call, open or export reaches it", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    fake.handlers["db.summary"] = () => {
      throw new WebAssembly.RuntimeError("Out of bounds memory access");
    };
    expect(() => summary()).toThrow(CoreFaultError);
    expect(isCoreFaulted()).toBe(true);

    const calls = fake.calls.length;
    const exports = fake.exports;
    expect(() => seedCheck()).toThrow(CoreFaultError);
    expect(() => exportImage()).toThrow(CoreFaultError);
    expect(() => openImage(Uint8Array.from([1]))).toThrow(CoreFaultError);
    expect(fake.calls.length).toBe(calls);
    expect(fake.exports).toBe(exports);
    expect(fake.image).toBeNull();
  });
});
