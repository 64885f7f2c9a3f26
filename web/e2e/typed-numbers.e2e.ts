// Typed numbers in Chromium under an English and a Polish locale: "20000,50" in the cash form
// deposits 20 000,50 zł, "20,000.50" is refused, and "2,5" in Quick Add's quantity buys 2.5; a
// number field would have read the comma by the browser's locale (2 000 050 and 25 in English).
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestHooks } from "../src/app/test-hooks";
import { openE2eApp, type E2eApp } from "./e2e-app";

declare const window: Window & { __kwintarTest: Pick<TestHooks, "storedRows"> };

const AMBIGUOUS = "Nieprawidłowa liczba — użyj jednego separatora dziesiętnego, np. 20000,50";

const plain = (text: string | null) => (text ?? "").replace(/\s+/gu, " ").trim();

function transactions(page: Page, type: string): Promise<Record<string, unknown>[]> {
  return page.evaluate(
    (wanted) =>
      window.__kwintarTest.storedRows("transactions").filter((row) => row.type === wanted),
    type,
  );
}

/** Types the text key by key into an emptied field, as a person does. */
async function typeInto(page: Page, testId: string, text: string): Promise<void> {
  const field = page.getByTestId(testId);
  await field.fill("");
  await field.pressSequentially(text);
}

describe.each(["en-US", "pl-PL"])("typed in a browser set to %s", (locale) => {
  let app: E2eApp;
  let page: Page;

  beforeAll(async () => {
    app = await openE2eApp({ path: "/portfolio", readyTestId: "portfolio-page", locale });
    page = app.page;
    expect(await page.evaluate(() => navigator.language)).toBe(locale);
  }, 120_000);

  afterAll(async () => {
    await app?.close();
  });

  it('deposits "20000,50" as 20 000,50 zł and refuses "20,000.50"', async () => {
    await page.getByTestId("portfolio-action-deposit").click();
    const form = page.getByTestId("cash-form");
    await typeInto(page, "cash-amount-input", "20,000.50");
    await form.getByTestId("cash-submit").click();
    await page.getByRole("alert").filter({ hasText: AMBIGUOUS }).waitFor({ timeout: 10_000 });
    expect(await transactions(page, "DEPOSIT")).toEqual([]);

    await typeInto(page, "cash-amount-input", "20000,50");
    await form.getByTestId("cash-submit").click();
    await expect
      .poll(async () => plain(await page.getByTestId("portfolio-success").textContent()), {
        timeout: 15_000,
      })
      .toMatch(/^Wpłata 20000\.50 PLN zapisana/u);
    expect(await transactions(page, "DEPOSIT")).toEqual([
      expect.objectContaining({ price: 20000.5, currency: "PLN" }),
    ]);
  });

  it('buys "2,5" units through Quick Add', async () => {
    await page.getByTestId("portfolio-action-add").click();
    const form = page.getByTestId("quick-add-form");
    await form.getByTestId("quick-add-ticker-input").fill("abe.wa");
    await form
      .getByRole("option", { name: /ABE\.WA/u })
      .first()
      .click();
    await typeInto(page, "quantity-input", "2,5");
    await typeInto(page, "purchase-price-input", "10");
    await form.getByTestId("quick-add-submit").click();
    const outcome = page.getByTestId("portfolio-success").or(form.getByTestId("quick-add-error"));
    await outcome.waitFor({ timeout: 20_000 });
    expect(plain(await outcome.textContent())).toMatch(/^Dodano 2\.5 ABE\.WA po 10 PLN/u);
    expect(await transactions(page, "BUY")).toEqual([
      expect.objectContaining({ quantity: 2.5, price: 10, currency: "PLN" }),
    ]);
  });
});
