// A holding from first entry to the cash ledger in Chromium, driven only through the screens as a
// new user meets them: a sub-portfolio made in Settings, a purchase through the portfolio page's
// Quick Add, the instrument opened from the positions list, a purchase split in its history and
// units moved to the sub-portfolio, a deposit and a withdrawal from the portfolio page, the
// withdrawal raised in the cash ledger past the balance with "Saldo spadnie poniżej zera"
// answered "Zapisz mimo to", and all of it found again after a reload.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestHooks } from "../src/app/test-hooks";
import { browserDay } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

declare const window: Window & { __kwintarTest: Pick<TestHooks, "flushSave"> };

const TICKER = "ALE.WA";
const NAME = "Allegro.eu S.A.";
const SUB_PORTFOLIO = "Emerytura";

let app: E2eApp;
let page: Page;

/** The text with every kind of space made plain. */
const plain = (text: string | null) => (text ?? "").replace(/\s+/gu, " ").trim();

/** The quantities of the history's rows, in "pl-PL" form, sorted. */
async function historyQuantities(): Promise<string[]> {
  const texts = await page
    .locator('[data-testid^="history-tx-row-"]')
    .evaluateAll((rows) => rows.map((row) => row.querySelectorAll("td")[3]?.textContent ?? ""));
  return texts.sort();
}

/** The ledger's rows as "<first line> <amount>", top to bottom. */
async function ledgerLines(): Promise<string[]> {
  const rows = page.locator('[data-testid^="cash-ledger-row-"]');
  const lines: string[] = [];
  for (const row of await rows.all()) {
    const title = plain(await row.locator("p").first().textContent());
    lines.push(`${title} ${plain(await row.getByTestId("cash-ledger-amount").textContent())}`);
  }
  return lines;
}

async function openPortfolioFromMenu(): Promise<void> {
  await page.getByRole("link", { name: "Portfel" }).first().click();
  await page.getByTestId("portfolio-page").waitFor({ timeout: 20_000 });
}

/** Opens the instrument's Asset Hub from its row in the positions list, on the history tab. */
async function openHistoryFromList(): Promise<void> {
  const row = page.getByTestId(`portfolio-row-${TICKER}`);
  await row.waitFor({ timeout: 30_000 });
  await row.getByRole("button", { name: "Edytuj parametry" }).click();
  await page.getByTestId("asset-hub-tabs").waitFor({ timeout: 10_000 });
  await page.getByTestId("tab-history").click();
  await page.locator('[data-testid^="history-tx-row-"]').first().waitFor({ timeout: 10_000 });
}

beforeAll(async () => {
  app = await openE2eApp({ path: "/settings/konta", readyTestId: "accounts-section" });
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("a holding from Quick Add to the cash ledger", () => {
  it("makes a sub-portfolio in Settings and buys through the portfolio page's Quick Add", async () => {
    await page.getByTestId("add-sub-portfolio-btn-settings").click();
    const dialog = page.getByTestId("sub-portfolio-dialog");
    await dialog.getByLabel("Nazwa *").fill(SUB_PORTFOLIO);
    await page.getByTestId("save-sub-portfolio-btn").click();
    await dialog.waitFor({ state: "detached" });
    await page
      .locator('[data-testid^="sub-portfolio-row-"]')
      .filter({ hasText: SUB_PORTFOLIO })
      .waitFor();

    await openPortfolioFromMenu();
    await page.getByTestId("portfolio-action-add").click();
    const form = page.getByTestId("quick-add-form");
    await form.getByTestId("quick-add-ticker-input").fill(TICKER);
    await form
      .getByRole("option", { name: new RegExp(TICKER.replace(".", "\\.")) })
      .first()
      .click();
    await form.getByTestId("quantity-input").fill("10");
    await form.getByTestId("purchase-date-input").fill(await browserDay(page, 5));
    await form.getByTestId("purchase-price-input").fill("50");
    await form.getByTestId("account-select").selectOption({ index: 1 });
    await form.getByTestId("quick-add-submit").click();
    await page.getByTestId("portfolio-success").waitFor({ timeout: 15_000 });
    expect(await page.getByTestId("quick-add-form").count()).toBe(0);
    await page.getByTestId(`portfolio-row-${TICKER}`).waitFor({ timeout: 30_000 });
  });

  it("opens the instrument from the list and splits its purchase in the history", async () => {
    await openHistoryFromList();
    expect(await historyQuantities()).toEqual(["10"]);
    await page.locator('[data-testid^="history-split-btn-"]').first().click();
    await page.getByTestId("split-qty1-input").fill("4");
    expect(await page.getByTestId("split-qty2-display").textContent()).toBe("6");
    await page.getByTestId("split-confirm-btn").click();
    await expect.poll(historyQuantities, { timeout: 10_000 }).toEqual(["4", "6"]);
  });

  it("moves five units to the sub-portfolio and keeps the granular mode", async () => {
    await page.getByTestId("tab-settings").click();
    await page.getByTestId("mode-granular-btn").click();
    await page.getByTestId("quick-transfer-btn").click();
    const transfer = page.getByTestId("transfer-form");
    await transfer
      .getByTestId("transfer-source-select")
      .selectOption({ label: "Ogólny portfel (Nieprzypisane)" });
    await transfer.getByTestId("transfer-quantity-input").fill("5");
    await transfer.getByTestId("transfer-target-select").selectOption({ label: SUB_PORTFOLIO });
    await transfer.getByTestId("transfer-submit").click();
    await transfer.waitFor({ state: "detached", timeout: 10_000 });

    await page.getByTestId("tab-history").click();
    await expect.poll(historyQuantities, { timeout: 10_000 }).toEqual(["1", "4", "5"]);
    await page.getByTestId("tab-settings").click();
    await page.getByTestId("update-valuation-submit").click();
    await page.getByTestId("asset-hub-tabs").waitFor({ state: "detached", timeout: 10_000 });
  });

  it("records a deposit and a withdrawal from the portfolio page", async () => {
    await page.getByTestId("portfolio-action-deposit").click();
    let form = page.getByTestId("cash-form");
    expect(plain(await form.getByTestId("cash-form-direction").textContent())).toBe("Wpłata");
    await form.getByLabel("Kwota (PLN)").fill("1000");
    await form.getByTestId("cash-submit").click();
    const banner = page.getByTestId("portfolio-success");
    await expect.poll(async () => plain(await banner.textContent())).toMatch(/^Wpłata 1000/u);

    await page.getByTestId("portfolio-action-withdraw").click();
    form = page.getByTestId("cash-form");
    expect(plain(await form.getByTestId("cash-form-direction").textContent())).toBe("Wypłata");
    await form.getByLabel("Kwota (PLN)").fill("300");
    await form.getByLabel("Notatka (opcjonalnie)").fill("na wakacje");
    await form.getByTestId("cash-submit").click();
    await expect.poll(async () => plain(await banner.textContent())).toMatch(/^Wypłata 300/u);
  });

  it('raises the withdrawal in the ledger past the balance, hears "Saldo spadnie poniżej zera" and saves anyway', async () => {
    await page.getByTestId("portfolio-view-ledger").click();
    await page.getByTestId("cash-ledger").waitFor({ timeout: 20_000 });
    const withdrawal = page
      .locator('[data-testid^="cash-ledger-row-"]')
      .filter({ hasText: "Wypłata · na wakacje" });
    expect(plain(await withdrawal.getByTestId("cash-ledger-balance").textContent())).toBe(
      "saldo 700,00 zł",
    );

    await withdrawal.getByRole("button", { name: "Edytuj" }).click();
    const dialog = page.getByTestId("cash-ledger-edit-dialog");
    const amount = dialog.getByLabel("Kwota (PLN)");
    expect(await amount.inputValue()).toBe("300");
    await amount.fill("1200");
    await dialog.getByRole("button", { name: "Zapisz zmiany" }).click();

    const question = page.getByTestId("cash-ledger-save-anyway");
    await question.waitFor({ timeout: 10_000 });
    expect(await question.getByRole("heading").textContent()).toBe("Saldo spadnie poniżej zera");
    expect(plain(await question.getByTestId("cash-ledger-negative-warning").textContent())).toMatch(
      /^Saldo konta .+ spadnie do -200,00 zł \(\d{1,2}\.\d{2}\.\d{4}\)\.$/u,
    );
    await question.getByRole("button", { name: "Zapisz mimo to" }).click();
    await dialog.waitFor({ state: "detached", timeout: 10_000 });
    await expect
      .poll(async () => plain(await withdrawal.getByTestId("cash-ledger-balance").textContent()))
      .toBe("saldo -200,00 zł");
  });

  it("finds the ledger rows and the moved units after a reload", async () => {
    await page.evaluate(() => window.__kwintarTest.flushSave());
    await page.reload();
    await page.getByTestId("cash-ledger").waitFor({ timeout: 30_000 });
    const lines = await ledgerLines();
    // The withdrawal and the deposit of today lead; the purchase's three parts and their
    // top-ups follow, each top-up equal to its part.
    expect(lines.slice(0, 2)).toEqual(["Wypłata · na wakacje -1200,00 zł", "Wpłata +1000,00 zł"]);
    const purchases = lines.slice(2);
    expect(purchases.filter((line) => line.startsWith("Zakup")).sort()).toEqual([
      `Zakup · ${NAME} -200,00 zł`,
      `Zakup · ${NAME} -250,00 zł`,
      `Zakup · ${NAME} -50,00 zł`,
    ]);
    expect(purchases.filter((line) => line.startsWith("Dopłata")).sort()).toEqual([
      `Dopłata do zakupu ${NAME} +200,00 zł`,
      `Dopłata do zakupu ${NAME} +250,00 zł`,
      `Dopłata do zakupu ${NAME} +50,00 zł`,
    ]);

    await page.getByTestId("portfolio-view-positions").click();
    await openHistoryFromList();
    expect(await historyQuantities()).toEqual(["1", "4", "5"]);
    await page.getByTestId("tab-settings").click();
    await page.getByTestId("quick-transfer-btn").click();
    await page.getByTestId("transfer-source-select").selectOption({ label: SUB_PORTFOLIO });
    expect(plain(await page.locator('label[for="transfer-quantity-input"]').textContent())).toBe(
      "Ilość (Dostępne: 5 szt.)",
    );
  });
});
