// The settings store over the real core module: typed reads, writes through the one write path, and the display settings hook.
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { dbEvents } from "../src/lib/db";
import { resetDatabaseClientForTests } from "../src/lib/db/client";
import {
  DEFAULT_DISPLAY_SETTINGS,
  useDisplaySettings,
  type DisplaySettings,
} from "../src/lib/settings/display-settings";
import * as store from "../src/lib/settings/store";
import { realModuleBuilt, useRealDatabase } from "./real-database";

describe.skipIf(!realModuleBuilt)("settings store", () => {
  const updates = useRealDatabase();

  it("reads the defaults from a fresh database", () => {
    expect([
      store.getAutoLockMinutes(),
      store.getGlobalBenchmark(),
      store.getPortfolioView(),
      store.getDisplaySettings(),
      store.getFxSource(),
      store.benchmarkFor(null),
      store.allBenchmarkTickers(),
    ]).toEqual([
      15,
      "IWDA.AS",
      store.DEFAULT_PORTFOLIO_VIEW,
      DEFAULT_DISPLAY_SETTINGS,
      "direct",
      { ticker: "IWDA.AS", inherited: false },
      ["IWDA.AS"],
    ]);
  });

  it("stores each setting through the write path, and reads back what it stored", async () => {
    await store.setAutoLockMinutes(30);
    await store.setGlobalBenchmark("  swda.l ");
    await store.savePortfolioView({
      sort: "value-asc",
      types: ["ETF"],
      warningsOnly: true,
      filtersOpen: false,
    });
    const display = { ...DEFAULT_DISPLAY_SETTINGS, nav: { rebalancing: true, dividends: false } };
    await store.saveDisplaySettings(display);
    await store.setFxSource("proxy");
    expect(updates.count).toBe(5);
    expect([
      store.getAutoLockMinutes(),
      store.getGlobalBenchmark(),
      store.getPortfolioView(),
      store.getDisplaySettings(),
      store.getFxSource(),
      store.allBenchmarkTickers(),
    ]).toEqual([
      30,
      "SWDA.L",
      { sort: "value-asc", types: ["ETF"], warningsOnly: true, filtersOpen: false },
      display,
      "proxy",
      ["SWDA.L"],
    ]);
  });

  it.each([
    ["auto-lock 45", () => store.setAutoLockMinutes(45), "Nieobsługiwany czas blokady"],
    [
      "a manual asset",
      () => store.setGlobalBenchmark("MANUAL_abc"),
      "Aktywo ręczne nie może być benchmarkiem",
    ],
    [
      "a savings bond",
      () => store.setGlobalBenchmark("EDO0534"),
      "Obligacje skarbowe nie mają notowań — wybierz indeks lub ETF",
    ],
    [
      "21 characters",
      () => store.setGlobalBenchmark("A".repeat(21)),
      "Ticker może mieć 1–20 znaków: litery, cyfry oraz . ^ = -",
    ],
  ])("refuses %s with its message and writes nothing", async (_, write, message) => {
    await expect(write()).rejects.toThrow(message);
    expect(updates.count).toBe(0);
    expect([store.getAutoLockMinutes(), store.getGlobalBenchmark()]).toEqual([15, "IWDA.AS"]);
  });

  it("reads the exchange-rate route as direct before any database is open", () => {
    resetDatabaseClientForTests();
    expect(store.getFxSource()).toBe("direct");
    expect(() => store.getAutoLockMinutes()).toThrow();
  });

  it.each([
    ["IWDA.AS", true],
    ["iwda.as", false],
    ["ETFBW20TR.WA", true],
    ["SWDA.L", false],
  ])("isPresetBenchmark(%s) is %s", (ticker, expected) => {
    expect(store.isPresetBenchmark(ticker)).toBe(expected);
  });

  describe("useDisplaySettings", () => {
    const hidden: DisplaySettings = {
      ...DEFAULT_DISPLAY_SETTINGS,
      nav: { rebalancing: true, dividends: false },
    };

    it("shows a change at once, stores it, and keeps the held value on an equal re-read", async () => {
      const { result } = renderHook(() => useDisplaySettings());
      expect(result.current[0]).toEqual(DEFAULT_DISPLAY_SETTINGS);
      act(() => result.current[1](hidden));
      expect(result.current[0]).toBe(hidden);
      await vi.waitFor(() => expect(store.getDisplaySettings()).toEqual(hidden));
      const held = result.current[0];
      act(() => void dbEvents.dispatchEvent(new Event("db-updated")));
      expect(result.current[0]).toBe(held);
    });

    it("follows a change written elsewhere in the page", async () => {
      const { result } = renderHook(() => useDisplaySettings());
      await act(() => store.saveDisplaySettings(hidden));
      expect(result.current[0]).toEqual(hidden);
    });

    it("falls back to the defaults and logs when the settings cannot be read", () => {
      resetDatabaseClientForTests();
      const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
      const { result } = renderHook(() => useDisplaySettings());
      expect(result.current[0]).toEqual(DEFAULT_DISPLAY_SETTINGS);
      expect(errors.mock.calls[0]?.[0]).toBe("Failed to read the display settings:");
    });

    it("keeps a choice whose store failed, and logs it", async () => {
      const { result } = renderHook(() => useDisplaySettings());
      resetDatabaseClientForTests();
      const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
      act(() => result.current[1](hidden));
      await vi.waitFor(() =>
        expect(errors.mock.calls.map((call) => call[0])).toContain(
          "Failed to save the display settings:",
        ),
      );
      expect(result.current[0]).toBe(hidden);
    });
  });
});
