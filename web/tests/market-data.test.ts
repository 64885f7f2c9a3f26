// The market data service over the real core module with a fake own-source reader: own prices,
// remembered misses and forced refreshes, the bond route's single write, and the status texts.
import { afterEach, describe, expect, it, vi } from "vitest";
import { savePriceSource, type PriceSource } from "../src/core/source";
import { MarketDataService } from "../src/market/market-data-service";
import { setOwnPriceReader, type CurrentPrice } from "../src/market/own-price-reader";
import {
  formatCountdown,
  nbpFailureAdvice,
  nbpStatusText,
  sourceStateText,
} from "../src/market/price-status-texts";
import { realModuleBuilt, useRealDatabase } from "./real-database";
import { sheetSourceInput } from "../src/app/test-sheet-source";

describe.skipIf(!realModuleBuilt)("MarketDataService", () => {
  const updates = useRealDatabase();
  afterEach(() => {
    setOwnPriceReader(null);
    MarketDataService.resetForTests();
  });

  function sheetSource(): string {
    return savePriceSource(sheetSourceInput("Arkusz", ["CRYPTO"]), null, Date.now()).id;
  }

  it("asks the own source, remembers a miss and asks again only when forced", async () => {
    const id = sheetSource();
    const answers: Map<string, CurrentPrice>[] = [
      new Map([["AAA", { price: { amount: "12.5", currency: "PLN" }, asOfDate: "2026-01-02" }]]),
      new Map(),
      new Map(),
    ];
    const fetchCurrent = vi.fn<
      (
        source: PriceSource,
        assets: { ticker: string; sourceTicker: string }[],
      ) => Promise<Map<string, CurrentPrice>>
    >(() => Promise.resolve(answers.shift() ?? new Map<string, CurrentPrice>()));
    setOwnPriceReader({ fetchCurrent });
    const service = MarketDataService.getInstance();
    const hint = { type: "CRYPTO" };

    await expect(service.getLatestPrice("AAA", hint)).resolves.toMatchObject({
      price: 12.5,
      currency: "PLN",
      asOfDate: "2026-01-02",
      source: `own:${id}`,
      stale: false,
    });
    expect(fetchCurrent.mock.calls[0]?.[1]).toEqual([{ ticker: "AAA", sourceTicker: "AAA" }]);

    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await expect(service.getLatestPrice("BBB", hint)).rejects.toThrow("No BBB in Arkusz");
    expect(service.ownMisses.has(`own:${id}|BBB`)).toBe(true);
    await expect(service.getLatestPrice("BBB", hint)).rejects.toThrow("No BBB in Arkusz");
    expect(fetchCurrent).toHaveBeenCalledTimes(2);
    await expect(
      service.getLatestPrice("BBB", hint, { forceSources: new Set([id]) }),
    ).rejects.toThrow("No BBB in Arkusz");
    expect(fetchCurrent).toHaveBeenCalledTimes(3);
  });

  it("prices a treasury bond at 100 PLN and writes it once in five minutes", async () => {
    const service = MarketDataService.getInstance();
    const first = await service.getLatestPrice("EDO0136");
    expect(first).toMatchObject({ price: 100, currency: "PLN", source: "bond", stale: false });
    expect(updates.count).toBe(1);
    await service.getLatestPrice("edo0136".toUpperCase());
    expect(updates.count).toBe(1);
  });

  it("fails for a manual asset without a cached price and searches bonds", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const service = MarketDataService.getInstance();
    await expect(service.getLatestPrice("MINE", { type: "STOCK", isManual: true })).rejects.toThrow(
      "No automatic price source for MINE",
    );
    expect(service.search("tos0328")).toEqual([
      {
        ticker: "TOS0328",
        name: "Obligacje TOS - Trzyletnie Oprocentowane Stopą",
        type: "BOND",
        currency: "PLN",
        exchange: "GPW",
        source: "external",
      },
    ]);
    await expect(service.getFXRate("EUR", "EUR")).resolves.toBe("1");
    await expect(service.getFXRate("EUR", "USD")).rejects.toThrow(
      "Unable to fetch FX rate for EUR/USD: only PLN conversions are supported",
    );
  });
});

describe("price status texts", () => {
  it.each([
    [61_001, "1:02"],
    [75_000, "1:15"],
    [0, "0:00"],
  ])("formatCountdown(%i) is %s", (ms, text) => {
    expect(formatCountdown(ms)).toBe(text);
  });

  it("words the NBP and source states", () => {
    expect(nbpStatusText({ state: "unknown", lastAt: null, networkError: false })).toBe(
      "Jeszcze nie pobrano",
    );
    expect(nbpStatusText({ state: "ok", lastAt: null, networkError: false })).toBe("OK");
    expect(nbpFailureAdvice("proxy")).toBe(
      "Nie udało się pobrać kursów z NBP. Jeśli masz internet, spróbuj bezpośrednio z NBP.",
    );
    const row = {
      id: "s",
      name: "A",
      lastSuccessAt: null,
      ok: 0,
      missing: 1,
      state: "failed" as const,
      error: "HTTP 500",
      nextAttemptAt: 200_000,
      problem: true,
    };
    expect(sourceStateText(row, 125_000)).toBe("błąd: HTTP 500 — następna próba za 1:15");
    expect(sourceStateText(row, 200_000)).toBe("błąd: HTTP 500");
    expect(sourceStateText({ ...row, error: null, nextAttemptAt: null }, 0)).toBe("błąd: nieznany");
  });
});
