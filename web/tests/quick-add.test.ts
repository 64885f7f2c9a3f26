// Quick Add's price resolution and write over the real core module: a treasury bond bought today
// at its issue price with the price cached, and a past purchase with no close to be found.
import { describe, expect, it, vi } from "vitest";
import { buildBackupText, listAccounts, quickAdd, quickAddTickerInfo } from "../src/core";
import { addDays, earlierCalendarDate, localDateString, mutateDatabase } from "../src/lib/db";
import { MarketDataService } from "../src/market/market-data-service";
import {
  QuickAddFieldError,
  listingCurrencyOf,
  resolvePastPurchase,
  resolveTodayPurchase,
} from "../src/quickadd";
import { realModuleBuilt, useRealDatabase } from "./real-database";

function stored(table: string): Record<string, unknown>[] {
  const backup = JSON.parse(buildBackupText(false, Date.now())) as {
    data: Record<string, Record<string, unknown>[]>;
  };
  return backup.data[table] ?? [];
}

describe.skipIf(!realModuleBuilt)("Quick Add", () => {
  useRealDatabase();

  it("buys a treasury bond today at 100 PLN with rate 1 and caches that price", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const info = quickAddTickerInfo("edo0634");
    expect(info.mode).toBe("NEW");
    const hit = MarketDataService.getInstance()
      .search("edo0634")
      .find((h) => h.ticker === "EDO0634");
    expect(hit).toMatchObject({ type: "BOND", currency: "PLN", source: "external" });
    const resolved = await resolveTodayPurchase(
      "EDO0634",
      null,
      listingCurrencyOf(info, hit ?? null),
      hit ?? null,
    );
    expect(resolved).toEqual({
      price: "100",
      currency: "PLN",
      fxRate: "1",
      closeDate: null,
      fetched: true,
    });
    const now = Date.now();
    const accountId = listAccounts()[0]?.id ?? "";
    const result = await mutateDatabase(() =>
      quickAdd({
        mode: "MARKET",
        accountId,
        subPortfolioId: null,
        ticker: "edo0634",
        quantity: "10",
        purchaseDate: localDateString(),
        price: "",
        today: localDateString(),
        resolved,
        hit: hit ?? null,
        copyClassification: true,
        choice: { funding: "EXTERNAL", topUp: false },
        notes: "Quick Add",
        now,
      }),
    );
    expect(result).toMatchObject({ status: "added", message: "Dodano 10 EDO0634 po 100 PLN" });
    expect(stored("transactions").filter((row) => row.type === "BUY")).toEqual([
      expect.objectContaining({ quantity: 10, price: 100, currency: "PLN", fxRate: 1 }),
    ]);
    expect(quickAddTickerInfo("EDO0634")).toMatchObject({
      mode: "GLOBAL",
      cachedCurrency: "PLN",
    });
  });

  it("asks for a typed price when a past day has no close to be found", async () => {
    const day = addDays(earlierCalendarDate(), -1);
    const hit = {
      ticker: "NEW1",
      name: "NEW1",
      type: "STOCK",
      currency: "USD",
      exchange: "",
      source: "external" as const,
    };
    const failure = await resolvePastPurchase("NEW1", day, null, "USD", hit, null).catch(
      (error: unknown) => error,
    );
    expect(failure).toBeInstanceOf(QuickAddFieldError);
    expect(failure).toMatchObject({
      message: `Nie znaleziono ceny zamknięcia dla ${day} — wpisz cenę ręcznie`,
      focusPrice: true,
    });
  });
});
