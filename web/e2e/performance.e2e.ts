// The dashboard's performance data in Chromium under the page's policy: computed by the worker
// over a snapshot of the database, and taken again after a change.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { PerformanceData } from "../src/core";
import { addAccount, buy } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface PerformanceHooks {
  performanceData(period: "ALL"): Promise<{ data: PerformanceData; place: string | null }>;
}
declare const window: Window & { __kwintarTest: PerformanceHooks };

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("the performance data", () => {
  it("is computed in the worker and follows the latest change", async () => {
    const empty = await page.evaluate(() => window.__kwintarTest.performanceData("ALL"));
    expect(empty.place).toBe("worker");
    expect(empty.data.result).toBeNull();

    const accountId = await addAccount(page, "Makler", "REGULAR");
    const allegro = { accountId, ticker: "ALE.WA", price: "30" };
    await buy(page, { ...allegro, quantity: "10", daysBack: 40 });
    const first = await page.evaluate(() => window.__kwintarTest.performanceData("ALL"));
    expect(first.place).toBe("worker");
    expect(first.data.contributions?.contributed).toEqual({ amount: "300", currency: "PLN" });
    expect(first.data.sourceless).toEqual(["Allegro.eu S.A."]);

    await buy(page, { ...allegro, quantity: "5", daysBack: 20 });
    const second = await page.evaluate(() => window.__kwintarTest.performanceData("ALL"));
    expect(second.place).toBe("worker");
    expect(second.data.contributions?.contributed).toEqual({ amount: "450", currency: "PLN" });
  });
});
