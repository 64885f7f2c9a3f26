// The dashboard in Chromium as a returning user sees it: a portfolio bought two years ago and
// priced by manual closes shows its net worth and returns for every period tab, the benchmark card
// and the money put in.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addAccount, buy, close, isoDay } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface DashboardHooks {
  flushSave(): Promise<void>;
}
declare const window: Window & { __kwintarTest: DashboardHooks };

let app: E2eApp;
let page: Page;

async function text(testId: string): Promise<string> {
  return ((await page.getByTestId(testId).textContent()) ?? "").replace(/\s/g, " ");
}

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
  const accountId = await addAccount(page, "Makler", "REGULAR");
  await buy(page, { accountId, ticker: "ALE.WA", quantity: "10", price: "30", daysBack: 800 });
  // A close every month of the two years, so that every period has prices at both ends.
  for (let daysBack = 800; daysBack >= 0; daysBack -= 30) {
    const amount = (30 + (800 - daysBack) / 100).toFixed(2);
    await close(page, "ALE.WA", amount, isoDay(daysBack));
  }
}, 180_000);

afterAll(async () => {
  await app?.close();
});

describe("the dashboard", () => {
  it("shows returns for every period tab, the benchmark and the money put in", async () => {
    // Stored before the reload: a save still running when the page goes may not land.
    await page.evaluate(() => window.__kwintarTest.flushSave());
    await page.goto(`${app.server.url}/`);
    await page.getByTestId("total-net-worth-value").waitFor({ timeout: 20_000 });
    for (const period of ["YTD", "1Y", "3Y", "ALL"]) {
      await page.getByTestId(`period-${period}`).click();
      await page.getByTestId("returns-twr").waitFor({ timeout: 20_000 });
      await page.waitForFunction(
        () => /%/.test(document.querySelector('[data-testid="returns-twr"]')?.textContent ?? ""),
        undefined,
        { timeout: 20_000 },
      );
      expect(await text("returns-mwr")).toMatch(/%/);
      // Activity began within three years, so that period is shortened to it.
      if (period === "3Y") expect(await text("returns-since")).toMatch(/^od \d/);
    }
    expect(await page.getByTestId("benchmark-card").count()).toBe(1);
    expect(await text("contributions-contributed-nominal")).toBe("300,00 zł");
  });
});
