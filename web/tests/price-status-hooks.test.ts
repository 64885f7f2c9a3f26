// The price status and the price refresh on screen, over the real core module: the refresh goes
// through the net worth's forced run, reports what each source did and counts its back-off
// down; the status follows changes, ticks only with a countdown and keeps an unchanged report.
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { recordSourceAttempt, savePriceSource } from "../src/core/source";
import { dbEvents, mutateDatabase } from "../src/lib/db";
import { setNetWorthPriceLookup, useNetWorth, type NetWorthPriceLookup } from "../src/networth";
import { recordRequest } from "../src/network/logged-fetch";
import { usePriceRefresh, usePriceStatus } from "../src/market/price-status";
import { sourceStateText } from "../src/market/price-status-texts";
import { realModuleBuilt, useRealDatabase } from "./real-database";
import { sheetSourceInput } from "../src/app/test-sheet-source";

const DAY_MS = 86_400_000;
const TICKER = "11B.WA";

function sheetSource(name: string, types: string[]): string {
  return savePriceSource(sheetSourceInput(name, types), null, Date.now()).id;
}

/** Holds one unit of a Warsaw stock, which the stock source prices. */
async function holdStock(): Promise<void> {
  const asset = core.findAssetByTicker(TICKER);
  const account = core.listAccounts()[0];
  if (!asset || !account) throw new Error("Expected the seeded stock and the default account");
  const now = Date.now();
  await mutateDatabase((db) =>
    db.planAndApplyFunding(
      {
        assetId: asset.id,
        accountId: account.id,
        date: Math.floor(now / DAY_MS) * DAY_MS - DAY_MS,
        quantity: "1",
        price: "700",
        currency: "PLN",
      },
      { funding: "EXTERNAL" },
      now,
    ),
  );
}

const attempt = (sourceId: string, error: string | null) =>
  mutateDatabase(() =>
    recordSourceAttempt({ sourceId, error, tickers: error ? [TICKER] : [], now: Date.now() }),
  );

async function advance(ms: number): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe.skipIf(!realModuleBuilt)("usePriceRefresh and usePriceStatus", () => {
  useRealDatabase();
  let stocks: string;
  let crypto: string;

  beforeEach(async () => {
    stocks = sheetSource("Arkusz akcji", ["STOCK"]);
    crypto = sheetSource("Arkusz krypto", ["CRYPTO"]);
    await holdStock();
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.useFakeTimers();
  });

  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    setNetWorthPriceLookup(null);
  });

  it("asks a source once for two quick presses, reports each source and counts the back-off down", async () => {
    // The forced run asks the stock source (held until released), as the price routing does.
    let release: () => void = () => undefined;
    const lookup = vi.fn<NetWorthPriceLookup>(async (_ticker, options) => {
      if (options?.forceSources?.has(stocks)) {
        await new Promise<void>((resolve) => (release = resolve));
        await attempt(stocks, null);
      }
      return { price: 800, currency: "PLN", asOfDate: null, source: "test", stale: false };
    });
    setNetWorthPriceLookup(lookup);
    // The crypto source was read 10 s before the press: its back-off ends first.
    await attempt(crypto, null);
    await vi.advanceTimersByTimeAsync(10_000);
    const { result } = renderHook(() => {
      const netWorth = useNetWorth(null);
      return { refresh: usePriceRefresh(netWorth.refresh), status: usePriceStatus() };
    });
    await advance(0);
    expect(result.current.refresh.remainingMs).toBe(0);
    expect(result.current.status.summary.sources[0]).toMatchObject({ id: stocks, state: "never" });

    let presses: Promise<void>[] = [];
    await act(async () => {
      presses = [result.current.refresh.refreshPrices(), result.current.refresh.refreshPrices()];
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(result.current.refresh.results).toBeNull();
    const startedAt = Date.now();
    release();
    await act(() => Promise.all(presses));

    const asked = lookup.mock.calls.filter(([, options]) => options?.forceSources?.has(stocks));
    expect(asked).toHaveLength(1);
    expect(result.current.refresh.results).toEqual([
      { sourceId: stocks, name: "Arkusz akcji", outcome: "fetched" },
      { sourceId: crypto, name: "Arkusz krypto", outcome: "unchanged" },
    ]);
    expect(result.current.status.summary.sources[0]).toMatchObject({
      id: stocks,
      state: "ok",
      lastSuccessAt: startedAt,
    });

    expect(result.current.refresh.remainingMs).toBe(50_000);
    await advance(1_000);
    expect(result.current.refresh.remainingMs).toBe(49_000);
    await advance(49_000);
    expect(result.current.refresh.remainingMs).toBe(0);

    act(() => result.current.refresh.dismiss());
    expect(result.current.refresh.results).toBeNull();
  });

  it("reports a failed source with its next attempt, which the status counts down to", async () => {
    const refresh = vi.fn(() => attempt(stocks, "Failed to fetch"));
    const { result } = renderHook(() => ({
      refresh: usePriceRefresh(refresh),
      ticking: usePriceStatus({ countdown: true }),
      still: usePriceStatus(),
    }));
    const startedAt = Date.now();
    await act(() => result.current.refresh.refreshPrices());

    expect(refresh).toHaveBeenCalledWith({ force: true });
    const nextAttemptAt = startedAt + 60 * 60_000;
    expect(result.current.refresh.results?.[0]).toEqual({
      sourceId: stocks,
      name: "Arkusz akcji",
      outcome: "failed",
      error: "Failed to fetch",
      network: true,
      nextAttemptAt,
    });
    const { ticking, still } = result.current;
    expect(ticking.summary.overall.kind).toBe("problem");
    expect(ticking.summary.tickers[0]).toMatchObject({
      ticker: TICKER,
      state: "source-error",
      nextAttemptAt,
    });
    const row = ticking.summary.sources[0];
    if (!row) throw new Error("Expected the stock source's row");
    expect(sourceStateText(row, ticking.now)).toBe(
      "błąd: Failed to fetch — następna próba za 60:00",
    );

    await advance(1_000);
    expect(sourceStateText(row, result.current.ticking.now)).toBe(
      "błąd: Failed to fetch — następna próba za 59:59",
    );
    expect(result.current.still.now).toBe(still.now);
    // The crypto source was never asked, so nothing holds the refresh back.
    expect(result.current.refresh.remainingMs).toBe(0);
  });

  it("keeps an unchanged report on a change notice and shows a failed NBP answer as a problem", async () => {
    const { result } = renderHook(() => usePriceStatus());
    const before = result.current;
    act(() => void dbEvents.dispatchEvent(new Event("db-updated")));
    expect(result.current.summary).toBe(before.summary);
    expect(result.current.now).toBe(before.now);

    await advance(5_000);
    await act(() => attempt(stocks, null));
    expect(result.current.now).toBe(Date.now());
    expect(result.current.summary.sources[0]).toMatchObject({ state: "ok" });
    expect(result.current.nbp.state).toBe("unknown");

    act(() =>
      recordRequest({
        url: "https://api.nbp.pl/api/exchangerates/rates/a/USD/?format=json",
        method: "GET",
        purpose: "nbp-current-rate",
        statusCode: null,
        responseTimeMs: 10,
        error: "Failed to fetch",
        at: Date.now(),
        hasSecret: false,
      }),
    );
    expect(result.current.nbp).toMatchObject({ state: "failed", networkError: true });
    expect(result.current.summary.overall.kind).toBe("problem");
  });
});
