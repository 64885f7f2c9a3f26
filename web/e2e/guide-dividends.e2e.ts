// A new user's first steps in Chromium, on the screens: the start guide on a fresh database,
// accounts added in Settings and purchases through Quick Add leading on to "Co dalej?" with the
// IKE limit card, and a dividend booked in the Asset Hub found on "/dividends" with its PLN
// amount and in the projection.
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { browserDay } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";
import { addAccountInSettings } from "./screens";

let app: E2eApp;
let page: Page;

/** Chooses the option whose text starts with `text`. */
async function choose(select: Locator, text: string): Promise<void> {
  const values = await select
    .locator("option")
    .evaluateAll(
      (options, wanted) =>
        options
          .filter((option) => option.textContent?.startsWith(wanted))
          .map((option) => (option as HTMLOptionElement).value),
      text,
    );
  expect(values).toHaveLength(1);
  await select.selectOption(values[0] ?? "");
}

async function goTo(link: string | RegExp): Promise<void> {
  await page.getByRole("link", { name: link, exact: true }).first().click();
}

/** Buys AAPL on `account` through the portfolio page's Quick Add, at a typed price. */
async function buyAapl(account: string, quantity: string, daysBack: number): Promise<void> {
  await goTo("Portfel");
  await page.getByTestId("portfolio-action-add").click();
  const form = page.getByTestId("quick-add-form");
  await form.getByTestId("quick-add-ticker-input").fill("aapl");
  await form.getByRole("option", { name: /AAPL/ }).first().waitFor();
  await form.getByTestId("quantity-input").fill(quantity);
  await form.getByTestId("purchase-date-input").fill(await browserDay(page, daysBack));
  await form.getByTestId("purchase-price-input").fill("200");
  await choose(form.getByTestId("account-select"), account);
  await form.getByTestId("quick-add-submit").click();
  const banner = page.getByTestId("portfolio-success");
  await banner.or(form.getByTestId("quick-add-error")).waitFor({ timeout: 20_000 });
  expect(await form.getByTestId("quick-add-error").count()).toBe(0);
}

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
    await addAccountInSettings(page, "Moje IKE", "IKE");
    const ikeId = (
      (await page
        .locator('[data-testid^="account-row-"]')
        .filter({ hasText: "Moje IKE" })
        .getAttribute("data-testid")) ?? ""
    ).replace("account-row-", "");
    await buyAapl("Moje IKE", "5", 10);

    await goTo("Dashboard");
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

  it("finds a dividend booked in the Asset Hub on the dividends page and in the projection", async () => {
    await addAccountInSettings(page, "Drugie", "REGULAR");
    await buyAapl("Drugie", "5", 20);

    await page
      .getByTestId("portfolio-row-AAPL")
      .getByRole("button", { name: "Edytuj parametry" })
      .click();
    const hub = page.getByRole("dialog");
    await hub.getByTestId("asset-hub-tabs").waitFor({ timeout: 10_000 });
    await hub.getByRole("button", { name: "Dywidenda", exact: true }).click();
    const dividend = hub.getByTestId("quick-op-form");
    await dividend.getByLabel("Kwota netto (USD)").fill("10");
    await dividend.getByLabel("Data", { exact: true }).fill(await browserDay(page, 15));
    await choose(dividend.getByLabel("Konto", { exact: true }), "Drugie");
    await dividend.getByRole("button", { name: "Dodaj dywidendę" }).click();
    await hub.waitFor({ state: "detached", timeout: 15_000 });

    await page.getByTestId("nav-dividends").first().click();
    const payment = page.locator('[data-testid^="dividends-payment-"]').first();
    await payment.waitFor({ timeout: 10_000 });
    // 10 USD at the fake NBP's 3.9631.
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
      "z historii (1 wypłata)",
    );
  });
});
