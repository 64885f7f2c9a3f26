// A new user in Chromium against the fake network: connects the published sheet in the price
// source settings, records on the portfolio page through Quick Add a listed stock priced from
// that sheet and a manual asset, sees both rows with their values and the sums, filters, sorts,
// switches to the structure view and finds it all again after a reload; and two appearance
// switches turned off in quick succession, both kept after a reload.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestHooks } from "../src/app/test-hooks";
import { FAKE_SHEET_KEY } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";
import { connectSheetForStocks } from "./screens";

type QuickAddHooks = Pick<TestHooks, "summary" | "storedRows" | "flushSave">;
declare const window: Window & { __kwintarTest: QuickAddHooks };

// The fake sheet's AAPL price and the fake NBP's USD mid.
const AAPL_PRICE = 231.25;
const USD_MID = 3.9631;
const HOME = "Mieszkanie Warszawa";

let app: E2eApp;
let page: Page;
let homeTicker = "";
const logs: string[] = [];

beforeAll(async () => {
  app = await openE2eApp({ path: "/settings/ceny", readyTestId: "price-sources-section" });
  page = app.page;
  page.on("console", (message) => logs.push(message.text()));
}, 120_000);

afterAll(async () => {
  await app?.close();
});

function rows(table: string): Promise<Record<string, unknown>[]> {
  return page.evaluate((name) => window.__kwintarTest.storedRows(name), table);
}

/** The text with every kind of space made plain. */
async function text(testId: string): Promise<string> {
  const content = await page.getByTestId(testId).first().textContent();
  return (content ?? "").replace(/\s+/gu, " ").trim();
}

/** Tickers of the shown rows, top to bottom. */
async function shownTickers(): Promise<string[]> {
  const ids = await page
    .locator('[data-testid^="portfolio-row-"]')
    .evaluateAll((items) => items.map((item) => item.getAttribute("data-testid") ?? ""));
  return ids.map((id) => id.replace("portfolio-row-", ""));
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

/** Submits the open Quick Add form and waits for the page's success banner. */
async function submitQuickAdd(): Promise<void> {
  const form = page.getByTestId("quick-add-form");
  await form.getByTestId("quick-add-submit").click();
  const banner = page.getByTestId("portfolio-success");
  await banner.or(form.getByTestId("quick-add-error")).waitFor({ timeout: 20_000 });
  expect(await form.getByTestId("quick-add-error").count()).toBe(0);
  expect(await banner.isVisible()).toBe(true);
}

/** Opens Quick Add on the portfolio page and types a listed ticker, waiting for its hit. */
async function startPurchase(ticker: string, quantity: string) {
  await page.getByTestId("portfolio-action-add").click();
  const form = page.getByTestId("quick-add-form");
  await form.getByTestId("quick-add-ticker-input").fill(ticker.toLowerCase());
  await form
    .getByRole("option", { name: new RegExp(ticker) })
    .first()
    .waitFor();
  await form.getByTestId("quantity-input").fill(quantity);
  return form;
}

describe("a new user", () => {
  it("connects the published sheet in the price source settings", async () => {
    await connectSheetForStocks(page, FAKE_SHEET_KEY);
    await page.getByRole("button", { name: "Edytuj Arkusz Kwintara", exact: true }).waitFor();
  });

  it("adds on the portfolio page a stock priced from the sheet and a manual asset", async () => {
    await page.getByRole("link", { name: "Portfel", exact: true }).first().click();
    await page.getByTestId("portfolio-page").waitFor();

    // No price typed: the form takes the sheet's price and today's NBP rate.
    await startPurchase("AAPL", "2");
    await submitQuickAdd();
    const aapl = (await rows("assets")).filter((row) => row.ticker === "AAPL");
    expect(aapl).toHaveLength(1);
    const buys = (await rows("transactions")).filter((row) => row.type === "BUY");
    expect(buys).toEqual([
      expect.objectContaining({
        assetId: aapl[0]?.id,
        quantity: 2,
        price: AAPL_PRICE,
        currency: "USD",
        fxRate: USD_MID,
      }),
    ]);
    const deposits = (await rows("transactions")).filter((row) => row.type === "DEPOSIT");
    expect(deposits).toHaveLength(1);
    expect(deposits[0]).toMatchObject({ fundedTxId: buys[0]?.id, currency: "PLN" });
    expect(deposits[0]?.price).toBeCloseTo(2 * AAPL_PRICE * USD_MID, 6);

    await page.getByTestId("portfolio-action-add").click();
    const form = page.getByTestId("quick-add-form");
    await form.getByTestId("tab-manual").click();
    await form.getByTestId("manual-name-input").fill(HOME);
    await form.getByTestId("manual-asset-type-select").selectOption("REAL_ESTATE");
    await form.getByTestId("manual-price-input").fill("600000");
    await submitQuickAdd();
    const manual = (await rows("assets")).filter((row) => row.name === HOME);
    expect(manual).toHaveLength(1);
    homeTicker = String(manual[0]?.ticker);
    expect(homeTicker).toMatch(/^MANUAL_/);
  });

  it("buys one more at a typed price and sees both rows with their values and the sums", async () => {
    await startPurchase("AAPL", "1");
    await page.getByTestId("purchase-price-input").fill("200");
    await submitQuickAdd();

    await expect.poll(shownTickers, { timeout: 30_000 }).toEqual([homeTicker, "AAPL"]);
    // 3 × 231.25 USD × 3.9631 = 2749.400625 PLN, bought for (2 × 231.25 + 200) × 3.9631.
    await expect
      .poll(() => text("portfolio-pnl-AAPL"), { timeout: 30_000 })
      .toBe("+123,85 (4,72%)");
    const aapl = (await text("portfolio-row-AAPL")).replace(/\s+/gu, " ");
    expect(aapl).toContain("2749,40 PLN");
    expect(aapl).toContain("3 shares @ 220,83 USD (≈ 875,18 PLN)");
    expect(await text(`portfolio-row-${homeTicker}`)).toContain("600 000,00 PLN");
    expect(await text(`portfolio-pnl-${homeTicker}`)).toBe("+0,00 (0,00%)");
    expect(await text("portfolio-summary-positions")).toBe("602 749,40 zł");
    // The purchases were paid from outside: their deposits leave no cash behind.
    expect(await text("portfolio-summary-total")).toBe("602 749,40 zł");
    expect(await text("portfolio-summary-pnl")).toBe("(zysk +123,85 zł)");
    expect(await page.getByTestId("portfolio-incomplete").count()).toBe(0);
  });

  it("filters by type, sorts, and switches to the structure view", async () => {
    await page.getByTestId("portfolio-filters-toggle").click();
    await page.getByTestId("portfolio-type-chip-STOCK").click();
    await expect.poll(shownTickers).toEqual(["AAPL"]);
    expect(await text("portfolio-filter-count")).toBe("1 z 2 pozycji");
    expect(await text("portfolio-filter-value")).toBe("2749,40 zł");
    await page.getByTestId("portfolio-filter-clear").click();
    await expect.poll(shownTickers).toEqual([homeTicker, "AAPL"]);

    await page.getByTestId("portfolio-sort-select").selectOption({ label: "Wartość ↑" });
    await expect.poll(shownTickers).toEqual(["AAPL", homeTicker]);

    await page.getByTestId("portfolio-view-structure").click();
    const card = page.getByTestId("asset-allocation");
    await card.waitFor({ timeout: 20_000 });
    expect(page.url()).toContain("widok=struktura");
    await expect
      .poll(async () => (await card.textContent())?.replace(/\s+/gu, " "))
      .toContain("Nieruchomości600 000,00 zł · 99,54%");
    expect((await card.textContent())?.replace(/\s+/gu, " ")).toContain("Akcje2749,40 zł · 0,46%");
  });

  it("finds the structure, the order and the values again after a reload", async () => {
    // The list stored its sort when it went away; a reload right after a change can lose the
    // save on leaving, so the image is written first.
    await page.evaluate(() => window.__kwintarTest.flushSave());
    await page.reload();
    const card = page.getByTestId("asset-allocation");
    await card.waitFor({ timeout: 30_000 });
    await expect
      .poll(async () => (await card.textContent())?.replace(/\s+/gu, " "), { timeout: 30_000 })
      .toContain("Akcje2749,40 zł · 0,46%");

    await page.getByTestId("portfolio-view-positions").click();
    expect(page.url()).not.toContain("widok=");
    await expect.poll(shownTickers, { timeout: 30_000 }).toEqual(["AAPL", homeTicker]);
    expect(await page.getByTestId("portfolio-sort-select").inputValue()).toBe("value-asc");
    await expect
      .poll(() => text("portfolio-pnl-AAPL"), { timeout: 30_000 })
      .toBe("+123,85 (4,72%)");
    expect(await text(`portfolio-row-${homeTicker}`)).toContain("600 000,00 PLN");
    expect(await text("portfolio-summary-total")).toBe("602 749,40 zł");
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
