// The price source settings in Chromium against the fake network, as a new user would use them:
// connecting a published sheet by its address, adding a CSV source whose test detects the
// decimal separator, and moving ETF to the second source with the move notice.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { addAccount, buy } from "./bookings";
import { loadProductConfig } from "./csp";
import { FAKE_SHEET_KEY, fakeNetworkControl } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";
import { connectSheetForStocks } from "./screens";

interface PriceSettingsHooks {
  ownSourcePrices(id: string, tickers: string[]): Promise<unknown>;
}
declare const window: Window & { __kwintarTest: PriceSettingsHooks };

const { testHosts } = loadProductConfig();
const fake = fakeNetworkControl(inject("fakeNetworkUrl"));

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp({
    path: "/settings/ceny",
    readyTestId: "price-sources-section",
    beforeOpen: () => fake.reset(),
  });
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

/** The id of the source whose card shows `name` (found through its edit button). */
async function sourceIdOf(name: string): Promise<string> {
  const card = page
    .locator('[data-testid^="price-source-"]')
    .filter({ has: page.getByRole("button", { name: `Edytuj ${name}`, exact: true }) })
    .first();
  const testId = (await card.getAttribute("data-testid")) ?? "";
  return testId.replace("price-source-", "");
}

describe("price source settings", () => {
  it("connects a sheet by its published address and prices the held stocks", async () => {
    const accountId = await addAccount(page, "Maklerskie", "REGULAR");
    for (const ticker of ["AAPL", "MSFT"]) {
      await buy(page, {
        accountId,
        ticker,
        quantity: "2",
        price: "200",
        currency: "USD",
        daysBack: 10,
      });
    }
    const sourceless = page.getByTestId("sourceless-assets");
    await expect
      .poll(() => sourceless.textContent())
      .toContain("2 posiadane instrumenty nie mają źródła cen");
    expect(await page.getByTestId("sourceless-AAPL").textContent()).toBe(
      "AAPL — Apple Inc. (brak znanej ceny)",
    );

    await connectSheetForStocks(page, FAKE_SHEET_KEY, async (dialog) => {
      expect(await dialog.getByRole("heading").first().textContent()).toBe("Dodaj źródło cen");
    });

    const id = await sourceIdOf("Arkusz Kwintara");
    const card = page.getByTestId(`price-source-${id}`);
    expect(await card.textContent()).toContain("arkusz Kwintara");
    expect(await page.getByTestId(`price-source-active-rows-${id}`).textContent()).toBe(
      "Aktywne wiersze: 2 / 500",
    );
    // The fake sheet has no catalogue tab: the source is saved all the same.
    expect(await card.getByTestId("price-source-catalog-notice").textContent()).toMatch(
      /^Źródło zapisane, ale katalog nie został pobrany: /,
    );
    await expect.poll(() => page.getByTestId("sourceless-assets").count()).toBe(0);

    await page.evaluate((sourceId) => window.__kwintarTest.ownSourcePrices(sourceId, []), id);
    await page.getByTestId("price-status-link").click();
    const aapl = page.getByTestId("price-status-ticker-AAPL");
    await aapl.waitFor();
    await expect.poll(() => aapl.textContent()).toContain("28.06.2024");
    expect(await aapl.textContent()).toContain("Arkusz Kwintara");
    expect(await page.getByTestId("price-status-reason-MSFT").textContent()).toBe("OK");
    await page.getByTestId("price-status-back-link").click();
    await page.getByTestId("price-sources-section").waitFor();
  }, 90_000);

  it("adds a CSV source whose test detects the decimal separator", async () => {
    await page.getByTestId("add-price-source-btn").click();
    await page.getByTestId("price-source-custom-mode").click();
    await page.getByTestId("price-source-name").fill("Mój CSV");
    await page
      .getByTestId("price-source-url")
      .fill(`https://${testHosts.sheetsDocumentHost}/spreadsheets/d/e/inny-arkusz/pub?output=csv`);
    await page.getByTestId("price-source-price-column").fill("price");
    await page.getByTestId("price-source-ticker-column").fill("ticker");
    await page.getByTestId("price-source-currency-field").check();
    await page.getByTestId("price-source-currency-column").fill("currency");
    await page.getByTestId("price-source-dialog-type-CRYPTO").check();
    const separator = page.getByTestId("price-source-decimal-separator");
    expect(await separator.inputValue()).toBe("");

    await page.getByTestId("price-source-test-ticker").fill("AAA");
    await page.getByTestId("test-price-source-btn").click();
    const result = page.getByTestId("price-source-test-result");
    await result.waitFor();
    expect(await result.textContent()).toContain("Wierszy: 1");
    expect(await page.getByTestId("price-source-detected-separator").textContent()).toBe(
      "Wykryto separator dziesiętny: kropka",
    );
    expect(await separator.inputValue()).toBe(".");

    await page.getByTestId("save-price-source-btn").click();
    await page.getByTestId("price-source-dialog").waitFor({ state: "detached" });
    const id = await sourceIdOf("Mój CSV");
    expect(await page.getByTestId(`price-source-${id}`).textContent()).toContain("CSV");
    // Two sources: no more can be added.
    expect(await page.getByTestId("add-price-source-btn").count()).toBe(0);
  }, 60_000);

  it("moves ETF to the second source and names where it came from", async () => {
    const id = await sourceIdOf("Mój CSV");
    const sheetId = await sourceIdOf("Arkusz Kwintara");
    await page.getByTestId(`price-source-types-${id}`).getByLabel("Mój CSV: ETF").check();
    const notice = page.getByTestId("price-source-notice");
    await notice.waitFor();
    expect(await notice.textContent()).toBe("ETF — przeniesiono z: Arkusz Kwintara");
    expect(
      await page
        .getByTestId(`price-source-types-${sheetId}`)
        .getByLabel("Arkusz Kwintara: ETF")
        .isChecked(),
    ).toBe(false);
  }, 60_000);
});
