// The portfolio page in Chromium as a new user sees it: purchases booked through the test hooks
// and priced by manual closes show their values, profit and loss and the sums; the list filters
// and sorts, the structure view divides the net worth, and all of it is there after a reload.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addAccount, buy, close } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

let app: E2eApp;
let page: Page;

/** Tickers of the shown rows, top to bottom. */
async function shownTickers(): Promise<string[]> {
  const ids = await page
    .locator('[data-testid^="portfolio-row-"]')
    .evaluateAll((rows) => rows.map((row) => row.getAttribute("data-testid") ?? ""));
  return ids.map((id) => id.replace("portfolio-row-", ""));
}

/** The text with every kind of space made plain. */
async function text(testId: string): Promise<string> {
  const content = await page.getByTestId(testId).first().textContent();
  return (content ?? "").replace(/\s+/gu, " ").trim();
}

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("the portfolio page", () => {
  it("shows booked positions with their values, profit and loss and the sums", async () => {
    const problems: string[] = [];
    page.on("pageerror", (error) => problems.push(error.message));
    // Bought a month ago, priced by today's closes.
    const month = { accountId: await addAccount(page, "Maklerskie", "REGULAR"), daysBack: 30 };
    await buy(page, { ...month, ticker: "DNP.WA", quantity: "10", price: "300" });
    await buy(page, { ...month, ticker: "BDX.WA", quantity: "5", price: "500" });
    // Allegro gets no price: its value is missing and it carries a warning.
    await buy(page, { ...month, ticker: "ALE.WA", quantity: "2", price: "40" });
    await close(page, "DNP.WA", "400");
    await close(page, "BDX.WA", "450");

    await page.getByRole("link", { name: "Portfel" }).first().click();
    await page.getByTestId("portfolio-row-DNP.WA").waitFor({ timeout: 30_000 });
    await expect.poll(shownTickers, { timeout: 30_000 }).toEqual(["DNP.WA", "BDX.WA", "ALE.WA"]);

    const dnp = page.getByTestId("portfolio-row-DNP.WA");
    expect((await dnp.textContent())?.replace(/\s+/gu, " ")).toContain("4000,00 PLN");
    expect(await text("portfolio-pnl-DNP.WA")).toBe("+1000,00 (33,33%)");
    expect(await text("portfolio-pnl-BDX.WA")).toBe("-250,00 (-10,00%)");
    expect(
      await page.getByTestId("portfolio-value-warning-ALE.WA").getAttribute("aria-label"),
    ).toMatch(/^brak ceny/u);
    expect(await text("portfolio-summary-positions")).toBe("6250,00 zł");
    expect(await text("portfolio-summary-total")).toBe("6250,00 zł");
    expect(await text("portfolio-summary-pnl")).toBe("(zysk +750,00 zł)");
    expect(await text("portfolio-incomplete")).toBe("suma niepełna");
    expect(problems).toEqual([]);
  });

  it("filters by warnings, sorts, and switches to the structure view", async () => {
    await page.getByTestId("portfolio-filters-toggle").click();
    await page.getByTestId("portfolio-warnings-chip").click();
    await expect.poll(shownTickers).toEqual(["ALE.WA"]);
    expect(await text("portfolio-filter-count")).toBe("1 z 3 pozycji");
    await page.getByTestId("portfolio-filter-clear").click();
    await expect.poll(shownTickers).toEqual(["DNP.WA", "BDX.WA", "ALE.WA"]);

    await page.getByTestId("portfolio-sort-select").selectOption("value-asc");
    await expect.poll(shownTickers).toEqual(["BDX.WA", "DNP.WA", "ALE.WA"]);

    await page.getByTestId("portfolio-view-structure").click();
    const card = page.getByTestId("asset-allocation");
    await card.waitFor({ timeout: 20_000 });
    expect(page.url()).toContain("widok=struktura");
    await expect
      .poll(async () => (await card.textContent())?.replace(/\s+/gu, " "))
      .toContain("Akcje6250,00 zł · 100,00%");
    await page.getByTestId("structure-dimension-select").selectOption("region");
    await page.getByTestId("structure-empty-dimension").waitFor();
    expect(page.url()).toContain("wymiar=region");
  });

  it("shows the same after a reload", async () => {
    // The stored sort waits 500 ms, the database save a little longer.
    await page.waitForTimeout(2_000);
    await page.reload();
    await page.getByTestId("structure-empty-dimension").waitFor({ timeout: 30_000 });
    await page.getByTestId("portfolio-view-positions").click();
    expect(page.url()).not.toContain("widok=");
    await expect.poll(shownTickers, { timeout: 30_000 }).toEqual(["BDX.WA", "DNP.WA", "ALE.WA"]);
    expect(await text("portfolio-summary-total")).toBe("6250,00 zł");
    expect(await page.getByTestId("portfolio-sort-select").inputValue()).toBe("value-asc");
  });
});
