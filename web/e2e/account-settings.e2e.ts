// Accounts and sub-portfolios in Settings, as a new user meets them in Chromium: an IKE account
// with this year's limit, a delete refused because of transactions, and a sub-portfolio whose
// colour is emptied and stays gone after a reload.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { TestEntry } from "../src/app/test-hooks";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface SettingsHooks {
  addAccount(name: string, type: string): Promise<string>;
  addPurchase(entry: TestEntry & { quantity: string }): Promise<void>;
}
declare const window: Window & { __kwintarTest: SettingsHooks };

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp({
    path: "/settings/konta",
    readyTestId: "accounts-section",
  });
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

/** The id in a row's test id, "account-row-<id>". */
async function rowId(prefix: string, name: string): Promise<string> {
  const row = page.locator(`[data-testid^="${prefix}"]`).filter({ hasText: name });
  await row.waitFor();
  return ((await row.getAttribute("data-testid")) ?? "").slice(prefix.length);
}

/**
 * Resolves once the page has written the database image for a change made from now on: the
 * image is written 1000 ms after the last change, so a save logged earlier than that is an
 * older change's.
 */
function saveOfChangeFromNow(): Promise<unknown> {
  const earliest = Date.now() + 1000;
  return page.waitForEvent("console", {
    predicate: (message) => message.text().includes("Database saved") && Date.now() >= earliest,
    timeout: 20_000,
  });
}

describe("account settings", () => {
  it("stores this year's IKE limit typed as 26019,60 and shows 26019,6 on reopening", async () => {
    await page.getByTestId("add-account-btn").click();
    const dialog = page.getByTestId("account-dialog");
    await dialog.getByLabel("Nazwa *").fill("Moje IKE");
    await dialog.getByLabel("Instytucja *").fill("Bossa");
    await dialog.getByLabel("Typ *").selectOption("IKE");
    await dialog.getByTestId("limit-ike-input").fill("26019,60");
    await page.getByTestId("save-account-btn").click();
    await dialog.waitFor({ state: "detached" });

    const id = await rowId("account-row-", "Moje IKE");
    expect(await page.getByTestId("accounts-count").textContent()).toBe("2 konta w portfelu");
    await page.getByTestId(`edit-account-${id}`).click();
    expect(await page.getByTestId("limit-ike-input").inputValue()).toBe("26019,6");
    expect(await page.getByRole("dialog").getByRole("heading").textContent()).toBe("Edytuj konto");
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  it("says why an account with transactions cannot be deleted, and keeps it", async () => {
    const id = await page.evaluate(async () => {
      const accountId = await window.__kwintarTest.addAccount("Maklerskie", "REGULAR");
      await window.__kwintarTest.addPurchase({
        ticker: "AAPL",
        accountId,
        date: Date.UTC(2025, 0, 2),
        quantity: "1",
        price: "200",
        currency: "USD",
      });
      return accountId;
    });
    await page.getByTestId(`delete-account-${id}`).click();
    const dialog = page.getByTestId("delete-account-dialog");
    expect(await dialog.textContent()).toContain(
      "Czy na pewno chcesz usunąć konto „Maklerskie”? Tej operacji nie można cofnąć.",
    );
    await page.getByTestId("confirm-delete-account").click();
    const reason = page.getByTestId("delete-account-error");
    await reason.waitFor();
    expect(await reason.textContent()).toBe(
      "Nie można usunąć konta „Maklerskie” — są na nim zapisane transakcje. Najpierw usuń transakcje.",
    );
    await dialog.getByRole("button", { name: "Anuluj" }).click();
    await dialog.waitFor({ state: "detached" });
    expect(await page.getByTestId(`account-row-${id}`).count()).toBe(1);
  });

  it("clears a sub-portfolio's colour when it is emptied, also after a reload", async () => {
    await page.getByTestId("add-sub-portfolio-btn-settings").click();
    const dialog = page.getByTestId("sub-portfolio-dialog");
    await dialog.getByLabel("Nazwa *").fill("Emerytura");
    await dialog.getByLabel("Kolor (HEX)").fill("#3B82F6");
    await dialog.getByTestId("sub-portfolio-color-swatch").waitFor();
    await page.getByTestId("save-sub-portfolio-btn").click();
    await dialog.waitFor({ state: "detached" });

    const id = await rowId("sub-portfolio-row-", "Emerytura");
    await page.getByTestId(`sub-portfolio-color-${id}`).waitFor();
    await page.getByTestId(`edit-sub-portfolio-${id}`).click();
    await dialog.getByLabel("Kolor (HEX)").fill("");
    expect(await dialog.getByTestId("sub-portfolio-color-swatch").count()).toBe(0);
    const saved = saveOfChangeFromNow();
    await page.getByTestId("save-sub-portfolio-btn").click();
    await dialog.waitFor({ state: "detached" });
    await page.getByTestId(`sub-portfolio-color-${id}`).waitFor({ state: "detached" });
    await saved;

    await page.reload();
    await page.getByTestId(`sub-portfolio-row-${id}`).waitFor({ timeout: 20_000 });
    expect(await page.getByTestId(`sub-portfolio-color-${id}`).count()).toBe(0);
    expect(await page.getByTestId(`sub-portfolio-row-${id}`).textContent()).toContain("Emerytura");
  });
});
