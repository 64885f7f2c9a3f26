// A new user's first steps in Chromium: the start guide on a fresh database, "Co dalej?" once
// accounts and purchases exist, the IKE limit card, and a booked dividend on "/dividends" with
// its PLN amount and in the projection.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestEntry } from "../src/app/test-hooks";
import { addAccount, buy, utcMidnight } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface GuideHooks {
  bookDividend(entry: TestEntry & { fxRate: string }): Promise<void>;
}
declare const window: Window & { __kwintarTest: GuideHooks };

// The fake NBP's USD mid.
const USD_MID = "3.9631";
// What each account here buys.
const APPLE = { ticker: "AAPL", quantity: "5", price: "200", currency: "USD" };

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("a new user", () => {
  it("sees the start guide on a fresh database", async () => {
    const guide = page.getByTestId("start-guide");
    await guide.waitFor({ timeout: 10_000 });
    expect(await guide.getByRole("heading").textContent()).toBe("Jak zacząć");
    expect(await page.getByTestId("start-guide-skip").isVisible()).toBe(true);

    await page.getByTestId("start-guide-skip").click();
    await page.getByTestId("start-guide-skip-warning").waitFor();
    expect(await page.getByTestId("start-guide-skip").count()).toBe(0);
  });

  it("is led on to the next steps once accounts and purchases exist", async () => {
    const ikeId = await addAccount(page, "Moje IKE", "IKE");
    await buy(page, { ...APPLE, accountId: ikeId, daysBack: 10 });
    const next = page.getByTestId("next-steps");
    await next.waitFor({ timeout: 10_000 });
    expect(await next.getByRole("heading").textContent()).toBe("Co dalej?");
    expect(await page.getByTestId("start-guide").count()).toBe(0);
    // AAPL has no price source, and the purchase is dated before today.
    expect(await page.getByTestId("next-steps-unpriced").textContent()).toContain(
      "1 aktywo bez ceny",
    );
    expect(await page.getByTestId("next-steps-purchaseDates").count()).toBe(0);

    const limitState = page.getByTestId(`limit-state-${ikeId}`);
    await limitState.waitFor();
    expect(await limitState.textContent()).toMatch(/^Brak limitu na \d{4} — ustaw w Ustawieniach$/);
  });

  it("finds a booked dividend on the dividends page and in the projection", async () => {
    const brokerId = await addAccount(page, "Drugie", "REGULAR");
    await buy(page, { ...APPLE, accountId: brokerId, daysBack: 20 });
    await page.evaluate(
      ([accountId, date, fxRate]) =>
        window.__kwintarTest.bookDividend({
          ticker: "AAPL",
          accountId,
          date,
          price: "10",
          currency: "USD",
          fxRate,
        }),
      [brokerId, utcMidnight(15), USD_MID] as const,
    );

    await page.getByTestId("nav-dividends").first().click();
    const payment = page.locator('[data-testid^="dividends-payment-"]').first();
    await payment.waitFor({ timeout: 10_000 });
    // 10 USD at 3.9631, whether the synced NBP mid or the stored rate converts it.
    expect(await payment.getByTestId("dividends-payment-pln").textContent()).toMatch(
      /^39,63\s?zł$/,
    );
    expect(await payment.getByTestId("dividends-payment-amount").textContent()).toMatch(
      /^10,00\s?USD$/,
    );

    // 10 USD over the 5 units held then (the second account's), times the 10 units held now.
    const row = page.getByTestId("dividends-projection-row-AAPL");
    await row.getByTestId("dividends-projection-amount").waitFor({ timeout: 20_000 });
    expect(await row.getByTestId("dividends-projection-amount").textContent()).toMatch(
      /^79,26\s?zł$/,
    );
    expect(await row.getByTestId("dividends-projection-source").textContent()).toBe(
      "z historii (1) wypłata",
    );
  });
});
