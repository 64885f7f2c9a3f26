// The dashboard's performance data in Chromium under the page's policy: computed by the worker
// over a snapshot of the database, and taken again after a change.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestEntry } from "../src/app/test-hooks";
import type { PerformanceData } from "../src/core";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface PerformanceHooks {
  addAccount(name: string, type: string): Promise<string>;
  addPurchase(entry: TestEntry & { quantity: string }): Promise<void>;
  performanceData(period: "ALL"): Promise<{ data: PerformanceData; place: string | null }>;
}
declare const window: Window & { __kwintarTest: PerformanceHooks };

const DAY = 86_400_000;

let app: E2eApp;
let page: Page;

function utcMidnight(daysBack: number): number {
  const now = Date.now();
  return now - (now % DAY) - daysBack * DAY;
}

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

    const accountId = await page.evaluate(() =>
      window.__kwintarTest.addAccount("Makler", "REGULAR"),
    );
    const buy = (daysBack: number, quantity: string) =>
      page.evaluate(
        ([account, date, qty]) =>
          window.__kwintarTest.addPurchase({
            ticker: "ALE.WA",
            accountId: account,
            date,
            quantity: qty,
            price: "30",
            currency: "PLN",
          }),
        [accountId, utcMidnight(daysBack), quantity] as const,
      );
    await buy(40, "10");
    const first = await page.evaluate(() => window.__kwintarTest.performanceData("ALL"));
    expect(first.place).toBe("worker");
    expect(first.data.contributions?.contributed).toEqual({ amount: "300", currency: "PLN" });
    expect(first.data.sourceless).toEqual(["Allegro.eu S.A."]);

    await buy(20, "5");
    const second = await page.evaluate(() => window.__kwintarTest.performanceData("ALL"));
    expect(second.place).toBe("worker");
    expect(second.data.contributions?.contributed).toEqual({ amount: "450", currency: "PLN" });
  });
});
