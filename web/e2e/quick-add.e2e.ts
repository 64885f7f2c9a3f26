// A new user records holdings through Quick Add in Chromium against the fake network: a listed
// stock priced from the connected sheet and a manual asset, both stored across a reload and shown
// on the portfolio page, whose own Quick Add adds one more; and two appearance switches turned
// off in quick succession, both kept after a reload.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestHooks } from "../src/app/test-hooks";
import { loadProductConfig } from "./csp";
import { FAKE_SHEET_KEY } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";

type QuickAddHooks = Pick<TestHooks, "summary" | "connectSheet" | "storedRows">;
declare const window: Window & { __kwintarTest: QuickAddHooks };

const { testHosts } = loadProductConfig();
// The fake sheet's AAPL price and the fake NBP's USD mid.
const AAPL_PRICE = 231.25;
const USD_MID = 3.9631;

let app: E2eApp;
let page: Page;
const logs: string[] = [];

beforeAll(async () => {
  app = await openE2eApp({ path: "/debug", readyTestId: "debug-page" });
  page = app.page;
  page.on("console", (message) => logs.push(message.text()));
}, 120_000);

afterAll(async () => {
  await app?.close();
});

function rows(table: string): Promise<Record<string, unknown>[]> {
  return page.evaluate((name) => window.__kwintarTest.storedRows(name), table);
}

/** Waits until the image holding the last change has been written. */
async function saved(): Promise<void> {
  logs.length = 0;
  await expect
    .poll(() => logs.some((line) => line.includes("[DB] Database saved")), { timeout: 10_000 })
    .toBe(true);
}

async function openAfterReload(path: string, testId: string): Promise<void> {
  await page.goto(`${app.server.url}${path}`);
  await page.getByTestId(testId).waitFor({ timeout: 20_000 });
  await page.waitForFunction(() => {
    try {
      return window.__kwintarTest.summary().assets > 0;
    } catch {
      return false;
    }
  });
}

describe("Quick Add", () => {
  it("stores a purchase of a listed stock priced from the sheet, with its funding deposit", async () => {
    const link = `https://${testHosts.sheetsDocumentHost}/spreadsheets/d/e/${FAKE_SHEET_KEY}/pubhtml`;
    await page.evaluate((l) => window.__kwintarTest.connectSheet(l), link);

    const form = page.getByTestId("quick-add-form");
    await form.getByTestId("quick-add-ticker-input").fill("aapl");
    await form.getByRole("option", { name: /AAPL/ }).first().waitFor();
    await form.getByTestId("quantity-input").fill("2");
    await form.getByTestId("quick-add-submit").click();
    // A completed write resets the form.
    await expect
      .poll(() => form.getByTestId("quick-add-ticker-input").inputValue(), { timeout: 15_000 })
      .toBe("");
    expect(await form.getByTestId("quick-add-error").count()).toBe(0);

    const aapl = (await rows("assets")).filter((row) => row.ticker === "AAPL");
    expect(aapl).toHaveLength(1);
    const buys = (await rows("transactions")).filter((row) => row.type === "BUY");
    expect(buys).toHaveLength(1);
    expect(buys[0]).toMatchObject({
      assetId: aapl[0]?.id,
      quantity: 2,
      price: AAPL_PRICE,
      currency: "USD",
      fxRate: USD_MID,
    });
    const deposits = (await rows("transactions")).filter((row) => row.type === "DEPOSIT");
    expect(deposits).toHaveLength(1);
    expect(deposits[0]).toMatchObject({ fundedTxId: buys[0]?.id, currency: "PLN" });
    expect(deposits[0]?.price).toBeCloseTo(2 * AAPL_PRICE * USD_MID, 6);
  });

  it("stores a manual asset with its value", async () => {
    const form = page.getByTestId("quick-add-form");
    await form.getByTestId("tab-manual").click();
    await form.getByTestId("manual-name-input").fill("Mieszkanie Warszawa");
    await form.getByTestId("manual-asset-type-select").selectOption("REAL_ESTATE");
    await form.getByTestId("manual-price-input").fill("600000");
    await form.getByTestId("quick-add-submit").click();
    await expect
      .poll(() => form.getByTestId("manual-name-input").inputValue(), { timeout: 10_000 })
      .toBe("");
    const manual = (await rows("assets")).filter((row) => row.name === "Mieszkanie Warszawa");
    expect(manual).toHaveLength(1);
    expect(String(manual[0]?.ticker)).toMatch(/^MANUAL_/);
    expect((await rows("transactions")).filter((row) => row.assetId === manual[0]?.id)).toEqual([
      expect.objectContaining({ type: "BUY", quantity: 1, price: 600000, currency: "PLN" }),
    ]);
  });

  it("finds both entries stored after a reload", async () => {
    await saved();
    await openAfterReload("/debug", "debug-page");
    const buys = (await rows("transactions")).filter((row) => row.type === "BUY");
    expect(buys.map((row) => [row.currency, row.price]).sort()).toEqual([
      ["PLN", 600000],
      ["USD", AAPL_PRICE],
    ]);
  });
});

describe("the portfolio page", () => {
  it("shows both entries, adds one more through its own Quick Add and keeps it after a reload", async () => {
    await openAfterReload("/portfolio", "portfolio-page");
    await page.getByTestId("portfolio-row-AAPL").waitFor({ timeout: 30_000 });
    const manual = (await rows("assets")).find((row) => row.name === "Mieszkanie Warszawa");
    await page.getByTestId(`portfolio-row-${String(manual?.ticker)}`).waitFor();
    expect(
      await page.getByTestId(`portfolio-row-${String(manual?.ticker)}`).textContent(),
    ).toContain("600");

    await page.getByTestId("portfolio-action-add").click();
    const form = page.getByTestId("quick-add-form");
    await form.getByTestId("quick-add-ticker-input").fill("aapl");
    await form.getByRole("option", { name: /AAPL/ }).first().waitFor();
    await form.getByTestId("quantity-input").fill("1");
    await form.getByTestId("quick-add-submit").click();
    await page.getByTestId("portfolio-success").waitFor({ timeout: 15_000 });
    await saved();

    await openAfterReload("/portfolio", "portfolio-page");
    await page.getByTestId("portfolio-row-AAPL").waitFor({ timeout: 30_000 });
    const buys = (await rows("transactions")).filter((row) => row.type === "BUY");
    expect(buys.filter((row) => row.currency === "USD").map((row) => row.quantity)).toEqual([2, 1]);
    expect(await page.getByTestId("portfolio-row-AAPL").textContent()).toContain("3 shares @");
  });
});

describe("appearance settings", () => {
  it("keeps two switches turned off in quick succession after a reload", async () => {
    await page.goto(`${app.server.url}/settings/wyglad`);
    const dividends = page.getByTestId("display-toggle-dividends");
    const rebalancing = page.getByTestId("display-toggle-rebalancing");
    await dividends.waitFor({ timeout: 20_000 });
    // Both clicks are sent before either redraw is awaited.
    await page.evaluate(() => {
      for (const flag of ["dividends", "rebalancing"]) {
        document.querySelector<HTMLInputElement>(`[data-testid="display-toggle-${flag}"]`)?.click();
      }
    });
    await saved();
    await openAfterReload("/settings/wyglad", "display-toggle-dividends");
    expect([await dividends.isChecked(), await rebalancing.isChecked()]).toEqual([false, false]);
    expect(await page.getByTestId("display-toggle-profitLoss").isChecked()).toBe(true);
  });
});
