// The own-source client over the real core module with fetches the test answers by hand: shared
// sheet reads, per-ticker reads one after another, the host check before any request, the
// per-call limit, a missing ticker, and the key kept out of what is stored.
import { beforeEach, describe, expect, it, vi } from "vitest";
import { OwnSourceError } from "../src/core";
import {
  catalogCounts,
  listPriceSources,
  prepareSourceTest,
  savePriceSource,
  type PriceSource,
  type PriceSourceInput,
} from "../src/core/source";
import { HistorySyncService } from "../src/market/history-sync";
import { refreshCatalog } from "../src/sources/catalog";
import { readRequestLog, requestLogCsv } from "../src/network/logged-fetch";
import { HttpStatusError, OwnSourceClient } from "../src/sources/own-source-client";
import { realModuleBuilt, useRealDatabase } from "./real-database";
import { sheetSourceInput } from "../src/app/test-sheet-source";

const NOW = 1_765_000_000_000;

const SHEET = sheetSourceInput("Arkusz Kwintara", ["ETF"]);

const PER_TICKER: PriceSourceInput = {
  name: "Moje API",
  kind: "json",
  urlTemplate: "https://docs.google.com/q/{TICKER}?key={KEY}",
  apiKey: "tajny klucz",
  mapping: { rowsPath: "$.data.quotes", datePath: "$.day", pricePath: "$.close" },
  currency: "PLN",
  factor: "1",
  decimalSeparator: ".",
  assetTypes: ["CRYPTO"],
};

const QUOTES = JSON.stringify({ data: { quotes: [{ day: "2026-12-01", close: 12.5 }] } });

interface PendingFetch {
  url: string;
  resolve: (response: Response) => void;
  reject: (error: unknown) => void;
}

/** A fetch whose answers the test gives, one pending request at a time. */
function deferredFetch(): PendingFetch[] {
  const calls: PendingFetch[] = [];
  vi.stubGlobal(
    "fetch",
    vi.fn(
      (url: string) =>
        new Promise<Response>((resolve, reject) => calls.push({ url, resolve, reject })),
    ),
  );
  return calls;
}

function saved(input: PriceSourceInput): PriceSource {
  const { id } = savePriceSource(input, null, NOW);
  const source = listPriceSources().find((row) => row.id === id);
  if (!source) throw new Error("saved source not listed");
  return source;
}

const asset = (ticker: string) => ({ ticker, sourceTicker: ticker });
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe.skipIf(!realModuleBuilt)("own-source client", () => {
  useRealDatabase();
  let client: OwnSourceClient;

  beforeEach(() => {
    OwnSourceClient.resetForTests();
    client = OwnSourceClient.getInstance();
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });

  it("shares one sheet read between callers and reads again for a ticker it lacked", async () => {
    const source = saved(SHEET);
    const calls = deferredFetch();
    // VWCE.DE is a stored ETF, so the first read (for AAA) claims it too; ZZZ is nobody's.
    const first = client.fetchCurrent(source, [asset("AAA")]);
    const second = client.fetchCurrent(source, [asset("VWCE.DE")]);
    const third = client.fetchCurrent(source, [asset("ZZZ")]);
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    calls[0]?.resolve(
      new Response('#kwintar:ceny:v1\nTicker,Cena,Waluta\nAAA,"10,50",PLN\nVWCE.DE,"99",EUR\n'),
    );
    const [a, b] = await Promise.all([first, second]);
    expect(b).toBe(a);
    expect(a.get("VWCE.DE")).toMatchObject({ price: { amount: "99", currency: "EUR" } });
    await vi.waitFor(() => expect(calls).toHaveLength(2));
    calls[1]?.resolve(new Response('#kwintar:ceny:v1\nTicker,Cena,Waluta\nZZZ,"1,25",USD\n'));
    expect((await third).get("ZZZ")).toMatchObject({ currency: "USD" });
    expect(source.lastError).toBeNull();
    expect(listPriceSources()[0]?.lastSuccessAt).not.toBeNull();
  });

  it("runs the reads of a per-ticker source one after another, even after a failure", async () => {
    const source = saved(PER_TICKER);
    const calls = deferredFetch();
    const first = client.fetchCurrent(source, [asset("BTC")]);
    const second = client.fetchCurrent(source, [asset("ETH")]);
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    await settle();
    expect(calls).toHaveLength(1);
    calls[0]?.resolve(new Response("boom", { status: 500 }));
    await expect(first).rejects.toBeInstanceOf(HttpStatusError);
    await vi.waitFor(() => expect(calls).toHaveLength(2));
    expect(calls[1]?.url).toContain("/q/ETH?");
    calls[1]?.resolve(new Response(QUOTES));
    expect((await second).get("ETH")).toMatchObject({ asOfDate: "2026-12-01" });
  });

  it("keeps the key out of the error it stores and throws", async () => {
    const source = saved(PER_TICKER);
    const calls = deferredFetch();
    const read = client.fetchCurrent(source, [asset("BTC")]);
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0]?.url).toBe("https://docs.google.com/q/BTC?key=tajny%20klucz");
    calls[0]?.reject(new TypeError(`Failed to fetch ${calls[0].url} (tajny klucz)`));
    await expect(read).rejects.toThrow(
      "Failed to fetch https://docs.google.com/q/BTC?key=*** (***)",
    );
    expect(listPriceSources()[0]?.lastError).toBe(
      "Failed to fetch https://docs.google.com/q/BTC?key=*** (***)",
    );
    expect(source.lastError).toBe(listPriceSources()[0]?.lastError);
  });

  it("keeps a key with an apostrophe out of the request log and its CSV", async () => {
    const source = saved({ ...PER_TICKER, apiKey: "s3cr'et-KEY" });
    const calls = deferredFetch();
    const read = client.fetchCurrent(source, [asset("CDR")]);
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    expect(calls[0]?.url).toBe("https://docs.google.com/q/CDR?key=s3cr%27et-KEY");
    calls[0]?.resolve(new Response(QUOTES));
    expect((await read).get("CDR")).toMatchObject({ asOfDate: "2026-12-01" });
    const rows = readRequestLog();
    expect(rows[0]).toMatchObject({ url: "https://docs.google.com/q/CDR?key=***", hasSecret: 1 });
    expect(requestLogCsv(rows)).not.toContain("s3cr");
  });

  it("refuses a port on the allowed host before any request", async () => {
    const source = saved(PER_TICKER);
    const calls = deferredFetch();
    const moved = { ...source, urlTemplate: "https://docs.google.com:8443/q/{TICKER}" };
    const error: unknown = await client
      .fetchBody(moved, { sourceTicker: "BTC" }, "own-source-price")
      .catch((failure: unknown) => failure);
    expect(error).toBeInstanceOf(OwnSourceError);
    expect((error as OwnSourceError).detail).toEqual({
      kind: "HostNotAllowed",
      host: "docs.google.com:8443",
    });
    expect(calls).toHaveLength(0);
  });

  it("reads 20 of 25 per-ticker assets and goes on past a ticker the source lacks", async () => {
    const source = saved(PER_TICKER);
    const asked: string[] = [];
    vi.stubGlobal(
      "fetch",
      vi.fn((url: string) => {
        asked.push(url);
        const missing = url.includes("/q/T3?");
        return Promise.resolve(
          new Response(missing ? "" : QUOTES, { status: missing ? 404 : 200 }),
        );
      }),
    );
    const assets = Array.from({ length: 25 }, (_, index) => asset(`T${index + 1}`));
    const prices = await client.fetchCurrent(source, assets);
    expect(asked).toHaveLength(20);
    expect(asked.at(-1)).toContain("/q/T20?");
    expect(prices.has("T3")).toBe(false);
    expect(prices.has("T4")).toBe(true);
    expect(prices.size).toBe(19);
    expect(source.lastError).toBeNull();
  });

  it("syncs a price series from its source's range, the closes inside the range only", async () => {
    const source = saved({
      ...PER_TICKER,
      urlTemplate: "https://docs.google.com/q/{TICKER}?from={FROM}&to={TO}&key={KEY}",
    });
    const asked: string[] = [];
    const quotes = ["2024-06-03", "2024-06-04", "2024-07-20"].map((day) => ({ day, close: 5 }));
    vi.stubGlobal(
      "fetch",
      vi.fn((url: string) => {
        asked.push(url);
        return Promise.resolve(new Response(JSON.stringify({ data: { quotes } })));
      }),
    );
    const failures = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const gap = { from: "2024-06-01", to: "2024-06-30" };
    const series = {
      seriesKey: "PX:BTC",
      role: "portfolio" as const,
      currency: "",
      neededFrom: gap.from,
      neededTo: gap.to,
      row: null,
      gaps: [gap],
      due: true,
      ticker: "BTC",
      currencyHint: null,
      route: { sourceId: source.id, sourceTicker: "BTC" },
    };
    const service = new HistorySyncService();
    vi.spyOn(service, "neededSeries").mockReturnValueOnce([series]).mockReturnValue([]);
    await service.ensureHistory();
    expect(asked).toEqual([
      "https://docs.google.com/q/BTC?from=2024-06-01&to=2024-06-30&key=tajny%20klucz",
    ]);
    expect(failures).not.toHaveBeenCalled();
    const rows = await client.fetchHistory(source, "BTC", gap);
    expect(rows.map((row) => row.date)).toEqual(["2024-06-03", "2024-06-04"]);
  });

  it("replaces a catalogue from its tab and keeps it when the tab answers 404", async () => {
    const source = saved({
      ...SHEET,
      mapping: {
        ...SHEET.mapping,
        sheet: { key: "K1", roles: { ceny: "0", katalog: "5" }, version: 1 },
      },
    });
    const answer = vi.fn(() =>
      Promise.resolve(
        new Response(
          "#kwintar:katalog:v1\nTicker,Nazwa,Typ\ncdr,CD Projekt,Akcja\nabc,ABC,fundusz\n",
        ),
      ),
    );
    vi.stubGlobal("fetch", answer);
    expect(await refreshCatalog(source)).toEqual({
      count: 2,
      warnings: [
        "Brak kolumny „Ticker Google” — pole pozostanie puste",
        "Brak kolumny „ISIN” — pole pozostanie puste",
        "Brak kolumny „Waluta notowania” — pole pozostanie puste",
        "Brak kolumny „Klasa aktywów” — pole pozostanie puste",
        "Brak kolumny „Region” — pole pozostanie puste",
        "Brak kolumny „Typ rynku” — pole pozostanie puste",
        "Brak kolumny „Temat” — pole pozostanie puste",
        "Brak kolumny „Waluta ekspozycji” — pole pozostanie puste",
        "Wiersz 4 (ABC): nieznany typ „fundusz”",
      ],
    });
    expect(answer).toHaveBeenCalledWith(
      "https://docs.google.com/spreadsheets/d/e/K1/pub?gid=5&single=true&output=csv",
      expect.anything(),
    );
    vi.stubGlobal("fetch", () => Promise.resolve(new Response("", { status: 404 })));
    const error: unknown = await refreshCatalog(source).catch((failure: unknown) => failure);
    expect(error).toBeInstanceOf(HttpStatusError);
    expect((error as HttpStatusError).status).toBe(404);
    expect(catalogCounts()[source.id]?.count).toBe(2);
  });

  it("tests a form without a separator by detecting it, and reports failures by kind", async () => {
    const prepared = prepareSourceTest({
      ...SHEET,
      mapping: { ...SHEET.mapping, dateColumn: "Data" },
      decimalSeparator: "",
    });
    if (!prepared.ok) throw new Error(prepared.message);
    vi.stubGlobal("fetch", () =>
      Promise.resolve(
        new Response('#kwintar:ceny:v1\nTicker,Cena,Waluta,Data\nAAA,"1,25",PLN,2024-06-03\n'),
      ),
    );
    expect(await client.testSource(prepared.source, "AAA")).toEqual({
      rows: 1,
      first: "2024-06-03",
      newest: "2024-06-03",
      newestPrice: { amount: "1.25", currency: "PLN" },
      detectedSeparator: ",",
    });
    expect(await client.testSource(prepared.source, "ZZZ")).toEqual({
      kind: "NoRowsForTicker",
      ticker: "ZZZ",
    });

    const keyed = saved(PER_TICKER);
    vi.stubGlobal("fetch", (url: string) => Promise.reject(new TypeError(`down: ${url}`)));
    expect(await client.testSource(keyed, "BTC")).toEqual({
      kind: "network",
      message: "down: https://docs.google.com/q/BTC?key=***",
    });
    vi.stubGlobal("fetch", () => Promise.resolve(new Response("", { status: 403 })));
    expect(await client.testSource(keyed, "BTC")).toEqual({ kind: "http", status: 403 });
  });
});
