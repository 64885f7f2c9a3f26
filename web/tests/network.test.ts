// The logged fetch, the request log's buffer, the NBP client and the background jobs over the real
// core module, with a stubbed fetch and fake timers.
import { afterEach, describe, expect, it, vi } from "vitest";
import { enterDemoMode, leaveDemoModeForTests } from "../src/lib/demo-mode";
import { initializeDatabase } from "../src/lib/db";
import { resetDatabaseClientForTests } from "../src/lib/db/client";
import seedList from "../src/lib/db/seeds/assets_seed.json";
import {
  BOND_DATA_URL,
  downloadedBondDataText,
  setDownloadedBondData,
  startBondDataSync,
  syncBondData,
} from "../src/market/bond-data-refresh";
import { HistorySyncService, type SeriesSyncState } from "../src/market/history-sync";
import { NbpClient } from "../src/market/nbp-client";
import { currentNbpRate, nbpRateOnOrBefore } from "../src/market/rates";
import { NBP_API_ORIGIN } from "../src/lib/hosts";
import {
  bufferedRequestCountForTests,
  describeRequestUrl,
  loggedFetch,
  readRequestLog,
  requestLogCsv,
  resetRequestLogForTests,
} from "../src/network/logged-fetch";
import { setFxSource } from "../src/lib/settings/store";
import { realModuleBuilt, useRealDatabase } from "./real-database";

type FetchImpl = (url: string, init?: RequestInit) => Promise<Response>;

/** Replaces fetch; the seed list the database open asks for is always served. */
function stubFetch(impl: FetchImpl) {
  const spy = vi.fn((input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    if (url.includes("assets_seed")) return Promise.resolve(new Response(JSON.stringify(seedList)));
    return impl(url, init);
  });
  vi.stubGlobal("fetch", spy);
  return spy;
}

/** A fetch that answers only when the caller aborts it, then fails as the platform does. */
function hangingFetch(_url: string, init?: RequestInit): Promise<Response> {
  return new Promise((_, reject) => {
    init?.signal?.addEventListener("abort", () =>
      reject(new DOMException("The operation was aborted.", "AbortError")),
    );
  });
}

function nbpDay(date: string, mid: number): Response {
  return new Response(JSON.stringify({ rates: [{ effectiveDate: date, mid }] }));
}

const SUNDAY_NOON = Date.UTC(2024, 5, 9, 12);

afterEach(() => {
  vi.useRealTimers();
  leaveDemoModeForTests();
  resetRequestLogForTests();
  setDownloadedBondData(null);
});

describe.skipIf(!realModuleBuilt)("logged fetch", () => {
  useRealDatabase();

  it("returns a 404, records it and masks every occurrence of the secret", async () => {
    const fetchSpy = stubFetch(() => Promise.resolve(new Response("nope", { status: 404 })));
    const url = "https://prices.test/q?key=s3cr3t&again=s3cr3t";
    const response = await loggedFetch(url, { method: "post" }, "own-source-test", {
      secret: "s3cr3t",
    });
    expect(response.status).toBe(404);
    expect(fetchSpy).toHaveBeenCalledWith(url, { method: "post" });
    const [row] = readRequestLog();
    expect(row).toMatchObject({
      url: "https://prices.test/q?key=***&again=***",
      method: "POST",
      purpose: "own-source-test",
      statusCode: 404,
      error: null,
      hasSecret: 1,
    });
  });

  it("records an abort as timeout and a failure with the secret masked, then rethrows", async () => {
    stubFetch(hangingFetch);
    const controller = new AbortController();
    const pending = loggedFetch("https://a.test/", { signal: controller.signal }, "bond-data");
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });

    const failure = new TypeError("failed to reach https://b.test/?k=abc");
    stubFetch(() => Promise.reject(failure));
    await expect(
      loggedFetch("https://b.test/", {}, "own-source-price", { secret: "abc" }),
    ).rejects.toBe(failure);
    const rows = readRequestLog();
    expect(rows.map((row) => [row.url, row.statusCode, row.error, row.hasSecret])).toEqual([
      ["https://b.test/", null, "failed to reach https://b.test/?k=***", 0],
      ["https://a.test/", null, "timeout", 0],
    ]);
  });

  it.each([
    {
      what: "a key with an apostrophe, given as typed",
      url: "https://docs.google.com/q/CDR?key=s3cr'et-KEY",
      secret: "s3cr'et-KEY",
      sent: "https://docs.google.com/q/CDR?key=s3cr%27et-KEY",
      recorded: "https://docs.google.com/q/CDR?key=***",
    },
    {
      what: "a key with an apostrophe, given encoded",
      url: "https://docs.google.com/q/CDR?key=s3cr'et-KEY&k2=s3cr%27et-KEY",
      secret: "s3cr%27et-KEY",
      sent: "https://docs.google.com/q/CDR?key=s3cr%27et-KEY&k2=s3cr%27et-KEY",
      recorded: "https://docs.google.com/q/CDR?key=***&k2=***",
    },
    {
      what: "a key with a blank in the path and the query",
      url: "https://h.test/x y/?k=x y",
      secret: "x%20y",
      sent: "https://h.test/x%20y/?k=x%20y",
      recorded: "https://h.test/***/?k=***",
    },
  ])("sends the parsed address and records it with $what masked", async (c) => {
    const fetchSpy = stubFetch(() => Promise.reject(new TypeError(`failed: ${c.sent}`)));
    await expect(
      loggedFetch(c.url, {}, "own-source-price", { secret: c.secret }),
    ).rejects.toThrow();
    expect(fetchSpy).toHaveBeenCalledWith(c.sent, {});
    const rows = readRequestLog();
    expect(rows[0]).toMatchObject({
      url: c.recorded,
      error: `failed: ${c.recorded}`,
      hasSecret: 1,
    });
    expect(requestLogCsv(rows)).toContain(`"${c.recorded}"`);
    expect(JSON.stringify(rows) + requestLogCsv(rows)).not.toMatch(/s3cr|x y|x%20y/);
  });

  it("never fetches in the demo and records the refusal", async () => {
    const fetchSpy = stubFetch(() => Promise.resolve(new Response("")));
    enterDemoMode();
    await expect(loggedFetch("https://a.test/", {}, "usage-signal")).rejects.toThrow(
      "demo: offline",
    );
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(readRequestLog()[0]).toMatchObject({ error: "demo: offline", statusCode: null });
  });

  it("keeps the newest 500 of 600 requests made before the database is ready", async () => {
    stubFetch((url) => Promise.resolve(new Response(url)));
    resetDatabaseClientForTests();
    for (let i = 0; i < 600; i++) await loggedFetch(`https://a.test/${i}`, {}, "bond-data");
    expect(bufferedRequestCountForTests()).toBe(500);
    expect(readRequestLog()).toEqual([]);

    await initializeDatabase();
    await loggedFetch("https://a.test/after", {}, "bond-data");
    const rows = readRequestLog();
    expect(rows).toHaveLength(501);
    expect(rows[0]?.url).toBe("https://a.test/after");
    expect(rows[500]?.url).toBe("https://a.test/100");
    expect(bufferedRequestCountForTests()).toBe(0);
  });
});

describe.skipIf(!realModuleBuilt)("NBP client", () => {
  useRealDatabase();

  it("steps back a day at a time on 404 and caches the rate it finds", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"], now: SUNDAY_NOON });
    const fetchSpy = stubFetch((url) =>
      Promise.resolve(
        url.includes("/2024-06-07/")
          ? nbpDay("2024-06-07", 3.9631)
          : new Response("", { status: 404 }),
      ),
    );
    await expect(NbpClient.getInstance().fetchMidRate("USD")).resolves.toBe("3.9631");
    expect(fetchSpy.mock.calls.map(([url]) => String(url))).toEqual([
      `${NBP_API_ORIGIN}/api/exchangerates/rates/a/USD/2024-06-09/?format=json`,
      `${NBP_API_ORIGIN}/api/exchangerates/rates/a/USD/2024-06-08/?format=json`,
      `${NBP_API_ORIGIN}/api/exchangerates/rates/a/USD/2024-06-07/?format=json`,
    ]);
    // Cached: the next lookup sends nothing.
    await expect(NbpClient.getInstance().fetchMidRate("USD")).resolves.toBe("3.9631");
    expect(fetchSpy).toHaveBeenCalledTimes(3);
    await expect(NbpClient.getInstance().fetchMidRate("usd")).rejects.toThrow(
      "Invalid currency code: usd",
    );
  });

  it("gives up with Request timeout after 10 s without asking earlier dates", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"], now: SUNDAY_NOON });
    const fetchSpy = stubFetch(hangingFetch);
    const pending = NbpClient.getInstance().fetchMidRate("EUR");
    const outcome = expect(pending).rejects.toThrow("Request timeout");
    await vi.advanceTimersByTimeAsync(9_999);
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    await outcome;
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    expect(readRequestLog()[0]).toMatchObject({ purpose: "nbp-current-rate", error: "timeout" });
  });

  it("sends the encoded NBP address through the proxy when the setting says so", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: SUNDAY_NOON });
    await setFxSource("proxy");
    const fetchSpy = stubFetch(() => Promise.resolve(nbpDay("2024-06-07", 4.3)));
    await NbpClient.getInstance().fetchMidRate("EUR");
    const address = `${NBP_API_ORIGIN}/api/exchangerates/rates/a/EUR/2024-06-09/?format=json`;
    // The page under test runs on localhost, where the proxy path stays relative.
    expect(String(fetchSpy.mock.calls[0]?.[0])).toBe(
      `/api/proxy?url=${encodeURIComponent(address)}`,
    );
    const [row] = readRequestLog();
    expect(describeRequestUrl(row?.url ?? "")).toEqual({
      host: new URL(NBP_API_ORIGIN).hostname,
      label: "NBP",
      viaProxy: true,
    });
  });

  it("fetches a range in slices of 93 days, skips a 404 slice and keeps completed days", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: Date.UTC(2024, 6, 18, 12) });
    const fetchSpy = stubFetch((url) =>
      Promise.resolve(
        url.includes("/2024-04-03/")
          ? new Response("", { status: 404 })
          : new Response(
              JSON.stringify({
                rates: [
                  { effectiveDate: "2024-01-02", mid: 3.9 },
                  { effectiveDate: "2024-07-18", mid: 4.1 },
                ],
              }),
            ),
      ),
    );
    const rates = await NbpClient.getInstance().fetchMidRateRange(
      "USD",
      "2024-01-01",
      "2024-07-18",
    );
    expect(fetchSpy).toHaveBeenCalledTimes(3);
    expect(rates).toEqual([
      { date: "2024-01-02", mid: "3.9" },
      { date: "2024-01-02", mid: "3.9" },
    ]);
  });

  it("refuses in the demo without a request unless a rate is cached", async () => {
    const fetchSpy = stubFetch(() => Promise.resolve(new Response("")));
    enterDemoMode();
    await expect(NbpClient.getInstance().fetchMidRate("USD")).rejects.toThrow("demo: offline");
    await expect(
      NbpClient.getInstance().fetchMidRateRange("USD", "2024-01-01", "2024-01-31"),
    ).rejects.toThrow("demo: offline");
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(readRequestLog()).toEqual([]);
  });

  it("answers rates on or before a day from storage after one range request", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: Date.UTC(2024, 6, 1, 12) });
    const fetchSpy = stubFetch(() =>
      Promise.resolve(
        new Response(JSON.stringify({ rates: [{ effectiveDate: "2024-06-07", mid: 5.05 }] })),
      ),
    );
    await expect(nbpRateOnOrBefore("GBp", "2024-06-10")).resolves.toEqual({
      rate: "0.0505",
      date: "2024-06-07",
    });
    expect(String(fetchSpy.mock.calls[0]?.[0])).toContain("/GBP/2024-05-31/2024-06-10/");
    // Saturday: Friday's stored rate, no request.
    await expect(nbpRateOnOrBefore("GBP", "2024-06-08")).resolves.toEqual({
      rate: "5.05",
      date: "2024-06-07",
    });
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    // NBP unreachable: the stored rate of the last week.
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    stubFetch(() => Promise.reject(new TypeError("offline")));
    vi.setSystemTime(Date.UTC(2024, 5, 12, 12));
    await expect(currentNbpRate("GBP")).resolves.toBe("5.05");
  });
});

function fxSeries(currency: string): SeriesSyncState {
  return {
    seriesKey: `FX:${currency}`,
    role: "portfolio",
    currency,
    neededFrom: "2024-06-01",
    neededTo: "2024-06-30",
    row: null,
    gaps: [{ from: "2024-06-01", to: "2024-06-30" }],
    due: true,
  };
}

describe.skipIf(!realModuleBuilt)("history sync", () => {
  useRealDatabase();

  it("runs once more for any number of requests during a run, two series at a time", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: Date.UTC(2024, 6, 1, 12) });
    const service = new HistorySyncService();
    const needed = vi
      .spyOn(service, "neededSeries")
      .mockReturnValue(["USD", "EUR", "CHF", "JPY"].map(fxSeries));
    let running = 0;
    let most = 0;
    const answers: (() => void)[] = [];
    stubFetch(() => {
      most = Math.max(most, ++running);
      return new Promise((resolve) =>
        answers.push(() => {
          running--;
          resolve(
            new Response(JSON.stringify({ rates: [{ effectiveDate: "2024-06-03", mid: 4 }] })),
          );
        }),
      );
    });
    let settled = false;
    const job = service.ensureHistory().then(() => {
      settled = true;
    });
    expect(service.ensureHistory()).toBe(service.inFlight);
    void service.ensureHistory();
    void service.ensureHistory();
    while (!settled) {
      answers.shift()?.();
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    await job;
    // Two runs, each reading the needed series before the prices and again before the rates.
    expect(needed).toHaveBeenCalledTimes(4);
    expect(most).toBe(2);
    expect(running).toBe(0);
  });

  it("records a failed series and leaves the others stored", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: Date.UTC(2024, 6, 1, 12) });
    const service = new HistorySyncService();
    vi.spyOn(service, "neededSeries").mockReturnValue([fxSeries("USD"), fxSeries("EUR")]);
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    stubFetch((url) =>
      Promise.resolve(
        url.includes("/USD/")
          ? new Response("", { status: 500 })
          : new Response(JSON.stringify({ rates: [{ effectiveDate: "2024-06-03", mid: 4.3 }] })),
      ),
    );
    await service.ensureHistory();
    vi.mocked(service.neededSeries).mockRestore();
    await expect(nbpRateOnOrBefore("EUR", "2024-06-03")).resolves.toEqual({
      rate: "4.3",
      date: "2024-06-03",
    });
    expect(console.error).toHaveBeenCalledWith(
      "[HISTORY] FX:USD sync failed:",
      expect.objectContaining({ message: "NBP API error: 500" }),
    );
  });
});

describe.skipIf(!realModuleBuilt)("bond data refresh", () => {
  useRealDatabase();

  const published = (asOf: string) =>
    JSON.stringify({
      asOf,
      inflation: { "2026-11": "4.10" },
      series: {
        TOS1229: {
          series: "TOS1229",
          type: "TOS",
          model: "CAPITALIZING",
          firstSaleDay: "2026-12-01",
          periodsTotal: 3,
          margin: null,
          earlyRedemptionFee: "1.00",
          periods: [{ n: 1, rate: "4.40", source: "pko" }],
        },
      },
    });

  it("installs a newer copy, then waits a day; a failed request is asked again", async () => {
    const now = Date.UTC(2026, 11, 10, 12);
    stubFetch(() => Promise.reject(new TypeError("offline")));
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await syncBondData(now);
    expect(downloadedBondDataText()).toBeNull();

    const fetchSpy = stubFetch((url) =>
      Promise.resolve(new Response(url === BOND_DATA_URL ? published("2026-12-01") : "")),
    );
    await syncBondData(now + 1000);
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    expect(JSON.parse(downloadedBondDataText() ?? "null")).toMatchObject({ asOf: "2026-12-01" });
    await syncBondData(now + 3_600_000);
    expect(fetchSpy).toHaveBeenCalledTimes(1);
  });

  it("checks at once and again one period after each check, until stopped", async () => {
    vi.useFakeTimers({
      toFake: ["setTimeout", "clearTimeout", "Date"],
      now: Date.UTC(2026, 11, 10),
    });
    const fetchSpy = stubFetch(() => Promise.resolve(new Response("", { status: 404 })));
    const stop = startBondDataSync(1000);
    await vi.advanceTimersByTimeAsync(0);
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    // A 404 is an answer: the next download waits 24 hours.
    await vi.advanceTimersByTimeAsync(3000);
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    vi.setSystemTime(Date.UTC(2026, 11, 11, 0, 0, 5));
    await vi.advanceTimersByTimeAsync(1000);
    expect(fetchSpy).toHaveBeenCalledTimes(2);
    stop();
    vi.setSystemTime(Date.UTC(2026, 11, 13));
    await vi.advanceTimersByTimeAsync(5000);
    expect(fetchSpy).toHaveBeenCalledTimes(2);
  });
});
