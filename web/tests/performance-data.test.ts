// usePerformanceData: the 500 ms debounce, single flight with one rerun, results of a left
// period dropped, and the failure state.
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PerformanceData, PerformanceDataArgs } from "../src/core";
import { dbEvents } from "../src/lib/db";
import { setPerformanceRunner, usePerformanceData } from "../src/performance";

vi.mock("../src/lib/db", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../src/lib/db")>()),
  isDatabaseInitializing: () => false,
  isDatabaseInitialized: () => true,
  initializeDatabase: () => Promise.resolve(),
}));
vi.mock("../src/market/history-sync", () => ({
  HistorySyncService: { getInstance: () => ({ ensureHistory: () => Promise.resolve() }) },
}));

function dataFor(period: string): PerformanceData {
  return {
    result: {
      period: { id: period, start: "2024-06-16", end: "2025-06-15", days: 365, isShortened: false },
      twr: "0.1",
      twrAnnualized: "0.1",
      mwr: "0.1",
      mwrAnnualized: "0.1",
      startValue: { amount: "100", currency: "PLN" },
      endValue: { amount: "110", currency: "PLN" },
      fallbacks: [],
      quality: "exact",
      priceGaps: [],
      missingFx: [],
      excludedBonds: [],
      twrNegativeOn: null,
      twrMissing: null,
      mwrMissing: null,
    } as PerformanceData["result"],
    status: { level: "green", items: [] },
    benchmark: null,
    sourceless: [],
    contributions: {
      since: "2024-01-10",
      contributed: { amount: "100", currency: "PLN" },
    } as PerformanceData["contributions"],
    contributionsQuality: "exact",
    contributionsGaps: [],
  };
}

// A runner whose runs finish only when the test says so.
let calls: { args: PerformanceDataArgs; finish: (error?: Error) => void }[] = [];
function holdingRunner(args: PerformanceDataArgs): Promise<PerformanceData> {
  return new Promise((resolve, reject) => {
    calls.push({
      args,
      finish: (error) => (error ? reject(error) : resolve(dataFor(args.period))),
    });
  });
}

async function finish(index: number, error?: Error) {
  await act(async () => {
    calls[index]?.finish(error);
    await vi.advanceTimersByTimeAsync(0);
  });
}

async function changeData() {
  await act(async () => {
    dbEvents.dispatchEvent(new Event("db-updated"));
  });
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("usePerformanceData", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    calls = [];
    setPerformanceRunner(holdingRunner);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
  });
  afterEach(() => {
    cleanup();
    setPerformanceRunner(null);
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("runs once for ten data changes within 500 ms", async () => {
    const { result } = renderHook(() => usePerformanceData(null, "1Y"));
    await advance(0);
    expect(calls).toHaveLength(1);
    await finish(0);
    expect(result.current.result?.twr).toBe("0.1");
    expect(result.current.loading).toBe(false);

    for (let i = 0; i < 10; i++) {
      await changeData();
      await advance(40);
    }
    await advance(499 - 40);
    expect(calls).toHaveLength(1);
    await advance(1);
    expect(calls).toHaveLength(2);
    expect(calls[1]?.args).toMatchObject({ subPortfolioId: null, period: "1Y" });
  });

  it("runs exactly once more for changes during a run", async () => {
    renderHook(() => usePerformanceData("sub-1", "3Y"));
    await advance(0);
    expect(calls).toHaveLength(1);
    await changeData();
    await advance(500);
    await changeData();
    await advance(500);
    expect(calls).toHaveLength(1);

    await finish(0);
    expect(calls).toHaveLength(2);
    await finish(1);
    await advance(2000);
    expect(calls).toHaveLength(2);
  });

  it("drops the result of a period left during its run and keeps the scope's contributions", async () => {
    const { result, rerender } = renderHook(({ period }) => usePerformanceData(null, period), {
      initialProps: { period: "1Y" as "1Y" | "3Y" },
    });
    await advance(0);
    await finish(0);
    expect(result.current.contributions?.since).toBe("2024-01-10");

    await changeData();
    await advance(500);
    expect(calls).toHaveLength(2);
    rerender({ period: "3Y" });
    expect(result.current.result).toBeNull();
    expect(result.current.loading).toBe(true);
    expect(result.current.contributions?.since).toBe("2024-01-10");

    await finish(1); // still the 1Y run: dropped
    expect(result.current.result).toBeNull();
    expect(calls).toHaveLength(3);
    expect(calls[2]?.args.period).toBe("3Y");
    await finish(2);
    expect(result.current.result?.period.id).toBe("3Y");
    expect(result.current.loading).toBe(false);
  });

  it("reports a failure and clears the figures; the force flag holds only for its period", async () => {
    const { result, rerender } = renderHook(({ period }) => usePerformanceData(null, period), {
      initialProps: { period: "1Y" as "1Y" | "ALL" },
    });
    await advance(0);
    await finish(0);
    act(() => result.current.forceShow());
    expect(result.current.forced).toBe(true);

    await changeData();
    await advance(500);
    await finish(1, new Error(""));
    expect(result.current.error).toBe("Nie udało się obliczyć zwrotów");
    expect(result.current.result).toBeNull();
    expect(result.current.contributions).toBeNull();
    expect(result.current.status).toEqual({ level: "green", items: [] });

    rerender({ period: "ALL" });
    expect(result.current.forced).toBe(false);
  });
});
