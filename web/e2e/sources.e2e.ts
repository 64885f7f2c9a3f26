// An own price source in Chromium against the fake document host: a published sheet connected
// by its address prices two held stocks and marks a third, which the sheet lacks, "not-in-sheet".
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { LoggedRequest, TestHooks } from "../src/app/test-hooks";
import { loadProductConfig } from "./csp";
import { FAKE_SHEET_KEY, fakeNetworkControl } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";

type SourceHooks = Pick<TestHooks, "summary" | "connectSheet" | "ownSourcePrices" | "requestLog">;
declare const window: Window & { __kwintarTest: SourceHooks };

const { testHosts } = loadProductConfig();
const fake = fakeNetworkControl(inject("fakeNetworkUrl"));

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
  await fake.reset();
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("own price source against the fake document host", () => {
  it("prices two held stocks from a connected sheet and marks the third not-in-sheet", async () => {
    const link = `https://${testHosts.sheetsDocumentHost}/spreadsheets/d/e/${FAKE_SHEET_KEY}/pubhtml`;
    const { id } = await page.evaluate((l) => window.__kwintarTest.connectSheet(l), link);
    const read = await page.evaluate(
      (sourceId) => window.__kwintarTest.ownSourcePrices(sourceId, ["AAPL", "MSFT", "NVDA"]),
      id,
    );
    expect(read.prices).toEqual({
      AAPL: { amount: "231.25", currency: "USD", asOfDate: "2024-06-28" },
      MSFT: { amount: "455.75", currency: "USD", asOfDate: "2024-06-28" },
    });
    expect(read.statuses).toEqual({ AAPL: "ok", MSFT: "ok", NVDA: "not-in-sheet" });

    const sheetRequests = (await fake.requests()).filter((r) => r.path.includes(FAKE_SHEET_KEY));
    expect(sheetRequests.map((r) => [r.host, r.path])).toEqual([
      [testHosts.sheetsDocumentHost, `/spreadsheets/d/e/${FAKE_SHEET_KEY}/pub?output=csv`],
      [
        testHosts.sheetsDocumentHost,
        `/spreadsheets/d/e/${FAKE_SHEET_KEY}/pub?gid=11&single=true&output=csv`,
      ],
    ]);
    const logged: LoggedRequest[] = await page.evaluate(() => window.__kwintarTest.requestLog());
    expect(logged.find((row) => row.url.includes("gid=11"))).toMatchObject({
      purpose: "own-source-price",
      statusCode: 200,
    });
  });
});
