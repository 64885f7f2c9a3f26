// The NBP client in Chromium against the fake network: stepping back over a missing day, the
// 10-second time-out, a refused connection and the proxy route, each as the request log shows it.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, inject, it } from "vitest";
import type { LoggedRequest } from "../src/app/test-hooks";
import { loadProductConfig } from "./csp";
import { isoDay } from "./bookings";
import { fakeNetworkControl } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface NetworkHooks {
  summary(): { assets: number };
  nbpRate(code: string): Promise<{ rate: string } | { error: string }>;
  setFxSource(route: "direct" | "proxy"): Promise<void>;
  requestLog(): LoggedRequest[];
}
declare const window: Window & { __kwintarTest: NetworkHooks };

const { testHosts } = loadProductConfig();
const fake = fakeNetworkControl(inject("fakeNetworkUrl"));

/** What reached the fake's NBP stand-in, directly or through the proxy path (other files' pages
 * share the fake and ask it for other things). */
async function nbpRequests() {
  return (await fake.requests()).filter(
    (request) => request.path.includes("/exchangerates/") || request.proxiedTarget !== undefined,
  );
}

let app: E2eApp;
let page: Page;

/** The last weekday (with an NBP table) at or before the UTC date `daysBack` days ago. */
function lastTableDay(daysBack: number): string {
  for (let back = daysBack; ; back++) {
    const day = new Date(`${isoDay(back)}T00:00:00Z`).getUTCDay();
    if (day !== 0 && day !== 6) return isoDay(back);
  }
}

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

beforeEach(async () => {
  await fake.reset();
  await page.evaluate(() => window.__kwintarTest.setFxSource("direct"));
});

const nbpRate = (code: string) => page.evaluate((c) => window.__kwintarTest.nbpRate(c), code);
const requestLog = () => page.evaluate(() => window.__kwintarTest.requestLog());

describe("NBP client against the fake network", () => {
  it("steps back a day when today's table answers 404", async () => {
    const today = isoDay(0);
    await fake.setFaults([{ match: `/USD/${today}/`, mode: "404" }]);
    const expected = lastTableDay(1);
    expect(await nbpRate("USD")).toEqual({ rate: "3.9631" });
    const paths = (await nbpRequests()).map((request) => request.path);
    expect(paths[0]).toContain(`/api/exchangerates/rates/a/USD/${today}/`);
    expect(paths.at(-1)).toContain(`/USD/${expected}/`);
    const rows = (await requestLog()).filter((row) => row.url.includes("/USD/"));
    expect(rows.at(-1)).toMatchObject({ statusCode: 404, label: "NBP", viaProxy: false });
    expect(rows[0]).toMatchObject({ statusCode: 200, purpose: "nbp-current-rate" });
  });

  it("ends a hanging request with Request timeout and logs it as timeout", async () => {
    await fake.setFaults([{ match: "/EUR/", mode: "hang" }]);
    const started = Date.now();
    expect(await nbpRate("EUR")).toEqual({ error: "Request timeout" });
    expect(Date.now() - started).toBeGreaterThanOrEqual(9_900);
    expect((await nbpRequests()).filter((r) => r.path.includes("/EUR/"))).toHaveLength(1);
    expect((await requestLog())[0]).toMatchObject({
      purpose: "nbp-current-rate",
      statusCode: null,
      error: "timeout",
    });
  }, 30_000);

  it("looks back over a refused connection and a server error to an earlier table", async () => {
    await fake.setFaults([
      { match: `/CHF/${isoDay(0)}/`, mode: "refuse" },
      { match: `/CHF/${isoDay(1)}/`, mode: "500" },
    ]);
    expect(await nbpRate("CHF")).toEqual({ rate: "4.5123" });
    const rows = (await requestLog()).filter((row) => row.url.includes("/CHF/")).reverse();
    expect(rows[0]).toMatchObject({ statusCode: null, error: "Failed to fetch" });
    expect(rows[1]).toMatchObject({ statusCode: 500, error: null });
  });

  it("sends the encoded NBP address through the proxy path and logs it as through the proxy", async () => {
    await page.evaluate(() => window.__kwintarTest.setFxSource("proxy"));
    expect(await nbpRate("GBP")).toMatchObject({ rate: "5.0456" });
    const [first] = await nbpRequests();
    const address = `https://${testHosts.nbpApi}/api/exchangerates/rates/a/GBP/${isoDay(0)}/?format=json`;
    expect(first).toEqual({
      host: testHosts.appServer,
      path: `/api/proxy?url=${encodeURIComponent(address)}`,
      proxiedTarget: address,
    });
    const rows = (await requestLog()).filter((row) => row.url.includes("GBP"));
    expect(rows.length).toBeGreaterThan(0);
    for (const row of rows) expect(row).toMatchObject({ label: "NBP", viaProxy: true });
  });

  it("answers for the document host and its form endpoint", async () => {
    const outcome = await page.evaluate(async (host) => {
      const sheet = await fetch(`https://${host}/spreadsheets/d/e/x/pub?output=csv`);
      const form = await fetch(`https://${host}/forms/d/e/x/formResponse`, {
        method: "POST",
        mode: "no-cors",
        body: new URLSearchParams({ "entry.1": "start" }),
      });
      return { sheet: await sheet.text(), formType: form.type };
    }, testHosts.sheetsDocumentHost);
    expect(outcome).toEqual({
      sheet: "ticker,price,currency\r\nAAA,10.50,PLN\r\n",
      formType: "opaque",
    });
    const form = (await fake.requests()).find((request) => request.path.includes("formResponse"));
    expect(form?.host).toBe(testHosts.sheetsDocumentHost);
  });
});
