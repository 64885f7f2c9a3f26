// The files and names that other parts of the product rely on: the seed list and the shell marker.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, describe, expect, it, vi } from "vitest";
import { isNativeShell, SHELL_MARKER } from "../src/lib/shell";
import seedList from "../src/lib/db/seeds/assets_seed.json";

const config = JSON.parse(
  readFileSync(resolve(import.meta.dirname, "../../config/kwintar.json"), "utf8"),
) as { shell: { marker: string } };

describe("seed list", () => {
  it("holds 31 distinct instruments with their fields in a fixed order", () => {
    expect(seedList).toHaveLength(31);
    for (const record of seedList) {
      expect(Object.keys(record)).toEqual(["ticker", "name", "type", "currency", "exchange"]);
      expect(
        Object.values(record).every((value) => typeof value === "string" && value !== ""),
      ).toBe(true);
    }
    expect(new Set(seedList.map((record) => record.ticker)).size).toBe(31);
    expect(seedList.find((record) => record.ticker === "APC.WA")?.name).toBe("APC S.A.");
  });
});

describe("isNativeShell", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("uses the marker name of the product configuration", () => {
    expect(SHELL_MARKER).toBe(config.shell.marker);
  });

  it.each([
    [undefined, false],
    [false, false],
    [true, true],
    [1, true],
  ])("with the marker set to %o gives %o", (value, expected) => {
    if (value !== undefined) vi.stubGlobal(SHELL_MARKER, value);
    expect(isNativeShell()).toBe(expected);
  });
});
