// @vitest-environment node
// The real core module through the page's seam: the date rules agree on both sides, and an image survives a round trip.
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { CreateKwintarCore } from "../src/core/abi";
import * as core from "../src/core";
import { addDays, parseIsoDate } from "../src/lib/db/dates";
import seedList from "../src/lib/db/seeds/assets_seed.json";

const GLUE = resolve(import.meta.dirname, "../src/core/generated/kwintar-core.mjs");
const WASM = resolve(import.meta.dirname, "../public/sql-wasm-browser.wasm");
const built = existsSync(GLUE) && existsSync(WASM);

if (!built) {
  console.warn(
    `Skipping the tests of the real core module: ${GLUE} or ${WASM} is missing (run "make core-wasm").`,
  );
}

describe.skipIf(!built)("real core module", () => {
  beforeAll(async () => {
    // The glue is built for pages and workers; under Node it only needs to believe it is in a page.
    vi.stubGlobal("window", globalThis);
    const { default: createKwintarCore } = (await import(
      /* @vite-ignore */ pathToFileURL(GLUE).href
    )) as { default: CreateKwintarCore };
    core.unloadCoreForTests();
    await core.loadCore(() => createKwintarCore({ wasmBinary: readFileSync(WASM) }));
  });

  beforeEach(() => {
    vi.spyOn(console, "info").mockImplementation(() => undefined);
  });

  afterAll(() => {
    core.unloadCoreForTests();
    vi.unstubAllGlobals();
  });

  const dateTexts = [
    "2025-01-01",
    "2024-02-29",
    "2025-02-29",
    "2000-02-29",
    "1900-02-29",
    "2025-04-30",
    "2025-04-31",
    "2025-12-31",
    "2025-13-01",
    "2025-00-01",
    "2025-01-00",
    "1970-01-01",
    "1969-12-31",
    "0001-01-01",
    "0000-03-01",
    "9999-12-31",
    "2025-1-01",
    "2025-01-1",
    "20250101",
    " 2025-01-01",
    "2025-01-01 ",
    "2025-01-01T00:00:00Z",
    "2025/01/01",
    "+02025-01-01",
    "-0001-01-01",
    "２０２５-01-01",
    "",
    "abc",
  ];

  it.each(dateTexts)("parseIsoDate(%j) is the same on both sides", (text) => {
    const page = parseIsoDate(text);
    expect(core.coreParseIsoDate(text)).toBe(Number.isNaN(page) ? null : page);
  });

  it.each([
    ["2024-02-28", 1],
    ["2024-03-01", -1],
    ["2024-12-31", 1],
    ["2025-01-01", -1],
    ["2025-03-30", 1],
    ["2025-10-26", 1],
    ["1970-01-01", -1],
    ["2000-02-28", 366],
    ["2025-06-15", -36500],
    ["0001-01-01", -1],
    ["2025-02-29", 1],
    ["", 0],
    ["garbage", 3],
  ])("addDays(%j, %i) is the same on both sides", (date, days) => {
    const outcome = (run: () => string) => {
      try {
        return { value: run() };
      } catch (error) {
        return { error: (error as Error).name, message: (error as Error).message };
      }
    };
    expect(outcome(() => core.coreAddDays(date, days))).toEqual(outcome(() => addDays(date, days)));
  });

  it("opens, seeds and exports an image that reopens with the same rows", () => {
    const now = Date.UTC(2025, 0, 2, 12);
    core.openImage();
    core.migrate();
    expect(core.seedCheck()).toEqual({ count: 0, needed: true });
    expect(core.seedAssets(seedList, now)).toEqual({ inserted: 31 });
    expect(core.ensureDefaultAccount(now)).toEqual({ created: true });

    const image = core.exportImage();
    expect(new TextDecoder().decode(image.subarray(0, 15))).toBe("SQLite format 3");
    core.openImage(new Uint8Array());
    expect(() => core.summary()).toThrow(core.CoreError);

    core.openImage(image);
    expect(core.summary()).toEqual({ assets: 31, accounts: 1 });
    expect(core.seedCheck()).toEqual({ count: 31, needed: false });
    expect(core.ensureDefaultAccount(now)).toEqual({ created: false });
  });

  it("brings a core error across with its name", () => {
    const garbage = new Uint8Array(4096).fill("x".charCodeAt(0));
    core.openImage(garbage);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => core.migrate()).toThrow(
      expect.objectContaining({ name: "SqliteError", message: "file is not a database" }),
    );
  });
});
