// Quick Add's price resolution and write over the real core module: a treasury bond bought today
// at its issue price with the price cached, a past purchase with no close to be found, and a
// manual entry in dollars stored at the current NBP rate (or not at all without one).
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import { buildBackupText, listAccounts, quickAdd, quickAddTickerInfo } from "../src/core";
import { addDays, earlierCalendarDate, localDateString, mutateDatabase } from "../src/lib/db";
import { MarketDataService } from "../src/market/market-data-service";
import {
  QuickAddFieldError,
  QuickAddForm,
  listingCurrencyOf,
  resolvePastPurchase,
  resolveTodayPurchase,
} from "../src/quickadd";

// The current NBP rate of a foreign currency, or a failure when none is set.
const nbp = vi.hoisted(() => ({ usd: null as string | null }));
vi.mock("../src/market/rates", async (importOriginal) => {
  const original = await importOriginal<typeof import("../src/market/rates")>();
  return {
    ...original,
    currentNbpRate: (currency: string) =>
      currency === "PLN"
        ? Promise.resolve("1")
        : nbp.usd === null
          ? Promise.reject(new Error("offline"))
          : Promise.resolve(nbp.usd),
  };
});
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

  // The form loads its accounts and funding through the real module: slow on a busy machine.
  const LATE = { timeout: 10_000 };

  it("stores a manual entry in dollars at the current NBP rate, and nothing without one", async () => {
    nbp.usd = null;
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const onSuccess = vi.fn();
    render(createElement(QuickAddForm, { onSuccess }));
    const tab = screen.getByTestId("tab-manual");
    fireEvent.mouseDown(tab);
    fireEvent.click(tab);
    const type = (testId: string, value: string) =>
      fireEvent.change(screen.getByTestId(testId), { target: { value } });
    type("manual-name-input", "Mieszkanie Miami");
    type("manual-asset-type-select", "REAL_ESTATE");
    type("manual-price-input", "1000");
    type("manual-currency-select", "USD");
    await waitFor(
      () => expect(screen.getByTestId("account-select")).not.toHaveProperty("value", ""),
      LATE,
    );

    fireEvent.submit(screen.getByTestId("quick-add-form"));
    await waitFor(
      () =>
        expect(screen.getByTestId("quick-add-error").textContent).toBe(
          "Brak kursu NBP USD — nie zapisano transakcji",
        ),
      LATE,
    );
    expect(stored("transactions")).toEqual([]);

    nbp.usd = "4.0123";
    fireEvent.submit(screen.getByTestId("quick-add-form"));
    await waitFor(() => expect(onSuccess).toHaveBeenCalled(), LATE);
    expect(
      stored("transactions").map(({ type, price, currency, fxRate }) => ({
        type,
        price,
        currency,
        fxRate,
      })),
    ).toEqual([
      { type: "BUY", price: 1000, currency: "USD", fxRate: 4.0123 },
      { type: "DEPOSIT", price: 4012.3, currency: "PLN", fxRate: 1 },
    ]);
  }, 30_000);
});
