// The rebalancing page follows prices while it stays open: a plan made from a sheet's price is
// marked "Dane zmieniły się od obliczenia — przelicz" once the sheet's price has changed and the
// page's periodic refresh has read it again. The page's clock is Playwright's, so the wait for the
// source's refresh interval is skipped instead of sat through.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestHooks } from "../src/app/test-hooks";
import { addAccount, buy } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";
import { FAKE_HISTORY_SHEET_KEY } from "./fake-network";
import { loadProductConfig } from "./csp";

declare const window: Window & { __kwintarTest: Pick<TestHooks, "connectSheet"> };

const { testHosts } = loadProductConfig();
const LINK = `https://${testHosts.sheetsDocumentHost}/spreadsheets/d/e/${FAKE_HISTORY_SHEET_KEY}/pubhtml`;

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  // Ten in the morning of today, so that skipping an hour never crosses midnight.
  const morning = new Date();
  morning.setHours(10, 0, 0, 0);
  app = await openE2eApp({ beforeOpen: (opened) => opened.clock.install({ time: morning }) });
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("the rebalancing page", () => {
  it("marks its plan stale when a price read again by the refresh has changed", async () => {
    const problems: string[] = [];
    page.on("pageerror", (error) => problems.push(error.message));

    // Allegro, priced at 50 zł by the sheet connected for stocks, ten units held.
    await page.evaluate((link) => window.__kwintarTest.connectSheet(link), LINK);
    const account = await addAccount(page, "Maklerskie", "REGULAR");
    await buy(page, {
      accountId: account,
      ticker: "ALE.WA",
      quantity: "10",
      price: "40",
      daysBack: 30,
    });

    await page.getByTestId("nav-rebalancing").first().click();
    await page.getByTestId("targets-empty").waitFor({ timeout: 20_000 });
    await page.getByTestId("target-picker").fill("ALE.WA");
    await page.getByTestId("add-target-btn").click();
    const field = page.getByTestId("target-pct-ALE.WA");
    await field.fill("100");
    await field.press("Enter");
    await expect.poll(() => page.getByTestId("targets-status").textContent()).toBe("Suma 100%");
    const box = page.getByTestId(`avail-${account}-ALE.WA`);
    await box.check();
    await expect.poll(() => box.isChecked()).toBe(true);
    await page.getByTestId("session-doplata").fill("1000");
    const calculate = page.getByTestId("session-calculate");
    await expect.poll(() => calculate.isEnabled(), { timeout: 20_000 }).toBe(true);
    await calculate.click();
    // 1000 zł of new money buys 20 units at 50 zł.
    await page.getByTestId("session-trade").first().waitFor();
    expect(await page.getByTestId("session-trade").first().textContent()).toMatch(
      /^1\. KUP 20 × ALE\.WA/u,
    );
    expect(await page.getByTestId("session-stale").count()).toBe(0);

    // The sheet now says 55 zł. Past the source's refresh interval the page's next periodic
    // refresh reads it.
    await page.route(`**/spreadsheets/d/e/${FAKE_HISTORY_SHEET_KEY}/pub?gid=21*`, (route) =>
      route.fulfill({
        status: 200,
        headers: { "Access-Control-Allow-Origin": "*", "Cache-Control": "no-store" },
        contentType: "text/csv",
        // An empty date is today.
        body: '#kwintar:ceny:v1,,,\r\nTicker,Cena,Waluta,Data\r\nALE.WA,"55,00",PLN,\r\n',
      }),
    );
    await page.clock.fastForward("01:01:00");
    await page.getByTestId("session-stale").waitFor({ timeout: 30_000 });
    expect(await page.getByTestId("session-stale").textContent()).toBe(
      "Dane zmieniły się od obliczenia — przelicz",
    );
    // The plan stays until it is calculated again.
    expect(await page.getByTestId("session-trade").count()).toBe(1);
    expect(problems).toEqual([]);
  });
});
