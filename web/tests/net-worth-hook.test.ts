// The net-worth hook's timing rules over the real core module: the debounce, the one pending
// rerun, the periodic refresh only while visible, the rate refetch's back-off, a left scope's
// result dropped, the currency shares of the allocation getters, and the diagnostics page's check.
import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { dbEvents, localDateString, mutateDatabase } from "../src/lib/db";
import {
  FX_REFETCH_BACKOFF_MS,
  NET_WORTH_DEBOUNCE_MS,
  NET_WORTH_REFRESH_MS,
  setNetWorthPriceLookup,
  setRateFetcher,
  useAllocationGetters,
  useNetWorth,
  type NetWorthPriceLookup,
} from "../src/networth";
import { resetRateRefetchForTests } from "../src/networth/rate-refetch";
import { DebugPage } from "../src/settings/DebugPage";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const DAY_MS = 86_400_000;

function answer(ticker: string): core.PriceAnswer {
  return ticker === "AAPL"
    ? { price: 50, currency: "USD", asOfDate: null, source: "test", stale: false }
    : { price: 800, currency: "PLN", asOfDate: null, source: "test", stale: false };
}

/** Buys one unit of each ticker, the foreign ones on a USD account, funded from outside. */
async function buy(tickers: string[]): Promise<void> {
  const now = Date.now();
  const created = await mutateDatabase((db) =>
    db.createAccount(
      { name: "Broker USD", institution: "Broker", type: "REGULAR", currency: "USD" },
      null,
      now,
      localDateString(),
    ),
  );
  const pln = core.listAccounts().find((a) => a.currency === "PLN");
  for (const ticker of tickers) {
    const asset = core.findAssetByTicker(ticker);
    if (!asset || !pln) throw new Error(`Expected ${ticker} and a PLN account`);
    const usd = ticker === "AAPL";
    await mutateDatabase((db) =>
      db.planAndApplyFunding(
        {
          id: `buy-${ticker}`,
          assetId: asset.id,
          accountId: usd ? created.id : pln.id,
          date: Math.floor(now / DAY_MS) * DAY_MS - DAY_MS,
          quantity: "1",
          price: usd ? "40" : "700",
          currency: usd ? "USD" : "PLN",
        },
        { funding: "EXTERNAL" },
        now,
      ),
    );
  }
}

/** Lets timers and the promises they release run. */
async function advance(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe.skipIf(!realModuleBuilt)("useNetWorth", () => {
  useRealDatabase();
  let lookup: ReturnType<typeof vi.fn<NetWorthPriceLookup>>;
  let fetchRate: ReturnType<typeof vi.fn<(currency: string) => Promise<unknown>>>;
  let visibility: DocumentVisibilityState;

  beforeEach(() => {
    lookup = vi.fn<NetWorthPriceLookup>((ticker) => Promise.resolve(answer(ticker)));
    setNetWorthPriceLookup(lookup);
    fetchRate = vi.fn(() => Promise.reject(new Error("Failed to fetch")));
    setRateFetcher(fetchRate);
    visibility = "visible";
    Object.defineProperty(document, "visibilityState", {
      configurable: true,
      get: () => visibility,
    });
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });

  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    setNetWorthPriceLookup(null);
    resetRateRefetchForTests();
    delete (document as { visibilityState?: unknown }).visibilityState;
  });

  it("is checked on the diagnostics page: the core's verdict, the totals and each valued position", async () => {
    await buy(["AAPL", "11B.WA"]);
    render(createElement(DebugPage));
    const status = await screen.findByTestId("debug-sanity-status");
    expect(status.textContent).toContain("✅ All calculations valid");
    const sanity = screen.getByTestId("debug-sanity").textContent ?? "";
    expect(sanity).toMatch(/AAPL: 1 shares @ 50,00\sUSD/);
    expect(sanity).toMatch(/11B.WA: 1 shares @ 800,00\szł/);
    expect(screen.getByTestId("debug-net-worth").textContent).toContain("Positions: 2");
    expect(screen.getByTestId("debug-health").textContent).toContain("Healthy");
  });

  it("recalculates once, 500 ms after the last of a burst of changes", async () => {
    await buy(["AAPL"]);
    vi.useFakeTimers();
    const { result } = renderHook(() => useNetWorth(null));
    await advance(0);
    expect(result.current.loading).toBe(false);
    expect(result.current.breakdown?.assetValuation.positions).toHaveLength(1);
    expect(lookup).toHaveBeenCalledTimes(1);

    for (let i = 0; i < 3; i++) {
      dbEvents.dispatchEvent(new Event("db-updated"));
      await advance(200);
    }
    await advance(NET_WORTH_DEBOUNCE_MS - 200 - 1);
    expect(lookup).toHaveBeenCalledTimes(1);
    await advance(1);
    expect(lookup).toHaveBeenCalledTimes(2);
  });

  it("folds requests during a run into one rerun, forced when any of them forced", async () => {
    await buy(["AAPL"]);
    vi.useFakeTimers();
    const { result } = renderHook(() => useNetWorth(null));
    await advance(0);
    let release: () => void = () => undefined;
    lookup.mockImplementation(
      (ticker) =>
        new Promise((resolve) => {
          release = () => resolve(answer(ticker));
        }),
    );
    const first = result.current.refresh();
    await advance(0);
    expect(lookup).toHaveBeenCalledTimes(2);
    const joined = [
      result.current.refresh(),
      result.current.refresh({ force: true }),
      result.current.refresh(),
    ];
    expect(joined[0]).toBe(joined[1]);
    expect(joined[1]).toBe(joined[2]);
    release();
    await advance(0);
    expect(lookup).toHaveBeenCalledTimes(3);
    expect(lookup.mock.calls[1]?.[1]).toBeUndefined();
    expect(lookup.mock.calls[2]?.[1]?.forceSources).toBeInstanceOf(Set);
    release();
    await act(() => Promise.all([first, ...joined]));
    await advance(0);
    expect(lookup).toHaveBeenCalledTimes(3);
  });

  it("refreshes every 30 s only while visible, and on return to the page", async () => {
    await buy(["AAPL"]);
    vi.useFakeTimers();
    renderHook(() => useNetWorth(null));
    await advance(0);
    expect(lookup).toHaveBeenCalledTimes(1);
    await advance(NET_WORTH_REFRESH_MS);
    expect(lookup).toHaveBeenCalledTimes(2);

    visibility = "hidden";
    document.dispatchEvent(new Event("visibilitychange"));
    await advance(3 * NET_WORTH_REFRESH_MS);
    expect(lookup).toHaveBeenCalledTimes(2);

    visibility = "visible";
    document.dispatchEvent(new Event("visibilitychange"));
    await advance(0);
    expect(lookup).toHaveBeenCalledTimes(3);
  });

  it("marks a currency without a rate stale and asks NBP again only after the back-off", async () => {
    await buy(["AAPL"]);
    vi.useFakeTimers();
    const { result } = renderHook(() => useNetWorth(null));
    await advance(0);
    expect([...result.current.staleCurrencies]).toEqual(["USD"]);
    expect(result.current.breakdown?.assetValuation.positions[0]?.valueMissing).toBe("NO_RATE");
    expect(fetchRate.mock.calls).toEqual([["USD"]]);

    // Offline: the periodic refresh goes on, the failed currency waits.
    const refreshesInBackoff = Math.floor(FX_REFETCH_BACKOFF_MS / NET_WORTH_REFRESH_MS) - 1;
    await advance(refreshesInBackoff * NET_WORTH_REFRESH_MS);
    expect(lookup).toHaveBeenCalledTimes(1 + refreshesInBackoff);
    expect(fetchRate).toHaveBeenCalledTimes(1);
    await advance(2 * NET_WORTH_REFRESH_MS);
    expect(fetchRate).toHaveBeenCalledTimes(2);

    // A rate that arrives ends the staleness; its write brings the next run.
    fetchRate.mockImplementation(() =>
      mutateDatabase((db) => db.nbpCacheRate("USD", "4", Date.now())),
    );
    resetRateRefetchForTests();
    setRateFetcher(fetchRate);
    await act(() => result.current.refresh());
    await advance(NET_WORTH_DEBOUNCE_MS);
    expect(result.current.staleCurrencies.size).toBe(0);
    expect(result.current.totalAssets).toEqual({ amount: "200", currency: "PLN" });
  });

  it("drops the result of a left scope and shows loading until the new scope's run ends", async () => {
    await buy(["AAPL"]);
    const { id: other } = await mutateDatabase((db) =>
      db.createSubPortfolio({ name: "Emerytura" }, Date.now()),
    );
    // AAPL belongs to the sub-portfolio, so both scopes wait for its price.
    const backup = JSON.parse(core.buildBackupText(false, Date.now())) as {
      data: { assets: { ticker: string; subPortfolioId: string | null }[] };
    };
    for (const asset of backup.data.assets) {
      if (asset.ticker === "AAPL") asset.subPortfolioId = other;
    }
    await mutateDatabase((db) => db.restoreBackupText(JSON.stringify(backup)));
    vi.useFakeTimers();
    const releases: (() => void)[] = [];
    lookup.mockImplementation(
      (ticker) => new Promise((resolve) => releases.push(() => resolve(answer(ticker)))),
    );
    const { result, rerender } = renderHook(({ scope }) => useNetWorth(scope), {
      initialProps: { scope: null as string | null },
    });
    await advance(0);
    rerender({ scope: other });
    releases.shift()?.();
    await advance(0);
    expect(lookup).toHaveBeenCalledTimes(2);
    expect(result.current.breakdown).toBeNull();
    expect(result.current.loading).toBe(true);

    releases.shift()?.();
    await advance(0);
    expect(result.current.selectedSubPortfolioId).toBe(other);
    expect(result.current.breakdown?.subPortfolioId).toBe(other);
    expect(result.current.breakdown?.assetValuation.positions).toHaveLength(1);
    expect(result.current.loading).toBe(false);
  });
});

describe.skipIf(!realModuleBuilt)("useAllocationGetters", () => {
  useRealDatabase();

  afterEach(() => {
    cleanup();
    setNetWorthPriceLookup(null);
    resetRateRefetchForTests();
  });

  it("gives the currency shares of the net worth, largest first, and nothing without a breakdown", async () => {
    setNetWorthPriceLookup((ticker) => Promise.resolve(answer(ticker)));
    setRateFetcher(() => Promise.resolve());
    await mutateDatabase((db) => db.nbpCacheRate("USD", "4", Date.now()));
    await buy(["AAPL", "11B.WA"]);
    const { result } = renderHook(() => {
      const worth = useNetWorth(null);
      return { worth, getters: useAllocationGetters(worth.breakdown, worth.engine) };
    });
    await vi.waitFor(() => expect(result.current.worth.loading).toBe(false));
    expect(result.current.worth.totalNetWorth).toEqual({ amount: "1000", currency: "PLN" });
    const shares = result.current.getters.getCurrencyAllocation();
    expect(shares.map((s) => [s.currency, s.amount.amount, s.percentage])).toEqual([
      ["PLN", "800", "80"],
      ["USD", "200", "20"],
    ]);
    expect(result.current.getters.getDebtToAssetRatio()).toBe("0");
    await expect(result.current.getters.getNetWorthGrowth()).resolves.toEqual({
      growthAmount: { amount: "0", currency: "PLN" },
      growthPercentage: "0",
    });

    const { result: empty } = renderHook(() =>
      useAllocationGetters(null, result.current.worth.engine),
    );
    expect(empty.current.getCurrencyAllocation()).toEqual([]);
    expect(empty.current.getAssetAllocation()).toEqual({});
    expect(empty.current.getDebtToAssetRatio()).toBe("0");
  });
});
