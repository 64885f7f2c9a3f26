// The Asset Hub in Chromium as a new user meets it: open an instrument, split a purchase in the
// history, move units to a sub-portfolio, and find both after a reload.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addAccount, buy } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface HubHooks {
  addSubPortfolio(name: string): Promise<string>;
  openAssetHub(ticker: string): Promise<void>;
}
declare const window: Window & { __kwintarTest: HubHooks };

const TICKER = "ALE.WA";

let app: E2eApp;
let page: Page;
let subId = "";

/** The quantities of the history's rows, in "pl-PL" form, sorted. */
async function historyQuantities(): Promise<string[]> {
  const rows = page.locator('[data-testid^="history-tx-row-"]');
  const texts = await rows.evaluateAll((elements) =>
    elements.map((row) => row.querySelectorAll("td")[3]?.textContent ?? ""),
  );
  return texts.sort();
}

async function openHistory(): Promise<void> {
  await page.evaluate((ticker) => window.__kwintarTest.openAssetHub(ticker), TICKER);
  await page.getByTestId("tab-history").click();
  await page.locator('[data-testid^="history-tx-row-"]').first().waitFor({ timeout: 10_000 });
}

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
  const accountId = await addAccount(page, "Makler", "REGULAR");
  subId = await page.evaluate(() => window.__kwintarTest.addSubPortfolio("Emerytura"));
  await buy(page, { accountId, ticker: TICKER, quantity: "10", price: "50", daysBack: 5 });
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("the Asset Hub", () => {
  it("splits a purchase into two rows", async () => {
    await openHistory();
    await page.locator('[data-testid^="history-split-btn-"]').first().click();
    await page.getByTestId("split-qty1-input").fill("4");
    expect(await page.getByTestId("split-qty2-display").textContent()).toBe("6");
    await page.getByTestId("split-confirm-btn").click();
    await expect.poll(historyQuantities, { timeout: 10_000 }).toEqual(["4", "6"]);
  });

  it("moves units to a sub-portfolio, oldest rows first", async () => {
    await page.getByTestId("tab-settings").click();
    await page.getByTestId("mode-granular-btn").click();
    await page.getByTestId("quick-transfer-btn").click();
    await page.getByTestId("transfer-source-select").selectOption("__GENERAL__");
    await page.getByTestId("transfer-quantity-input").fill("5");
    await page.getByTestId("transfer-target-select").selectOption(subId);
    await page.getByTestId("transfer-submit").click();
    await page.getByTestId("transfer-form").waitFor({ state: "detached", timeout: 10_000 });
    // The mode is kept, so the transfer stays offered after a reload.
    await page.getByTestId("update-valuation-submit").click();
    await page.getByTestId("asset-hub-tabs").waitFor({ state: "detached", timeout: 10_000 });
  });

  it("shows the split and the move after a reload", async () => {
    // Past the save's debounce, so the reloaded page opens the stored image.
    await page.waitForTimeout(1_500);
    await page.reload();
    await page.getByTestId("app-header-title").waitFor({ timeout: 20_000 });
    await page.waitForFunction(() => window.__kwintarTest !== undefined);
    await openHistory();
    expect(await historyQuantities()).toEqual(["1", "4", "5"]);

    await page.getByTestId("tab-settings").click();
    expect(await page.getByTestId("management-mode-info").textContent()).toContain(
      "Każda transakcja może trafić do innego portfela",
    );
    await page.getByTestId("quick-transfer-btn").click();
    await page.getByTestId("transfer-source-select").selectOption(subId);
    expect(await page.locator('label[for="transfer-quantity-input"]').textContent()).toBe(
      "Ilość (Dostępne: 5 szt.)",
    );
    await page.getByTestId("transfer-source-select").selectOption("__GENERAL__");
    expect(await page.locator('label[for="transfer-quantity-input"]').textContent()).toBe(
      "Ilość (Dostępne: 5 szt.)",
    );
  });
});
