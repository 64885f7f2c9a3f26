// Steps on screens that several files take as a user does: connecting a published sheet as the
// stocks' price source, and adding an account in Settings.
import type { Locator, Page } from "playwright-core";
import { loadProductConfig } from "./csp";

const { testHosts } = loadProductConfig();

/**
 * Connects the fake network's published sheet `key` as a price source for stocks; `onOpen` looks
 * at the dialog before anything is typed.
 */
export async function connectSheetForStocks(
  page: Page,
  key: string,
  onOpen?: (dialog: Locator) => Promise<void>,
): Promise<void> {
  await page.getByTestId("add-price-source-btn").click();
  const dialog = page.getByTestId("price-source-dialog");
  await dialog.waitFor();
  await onOpen?.(dialog);
  await page
    .getByTestId("sheet-link-input")
    .fill(`https://${testHosts.sheetsDocumentHost}/spreadsheets/d/e/${key}/pubhtml`);
  await page.getByTestId("price-source-dialog-type-STOCK").check();
  await page.getByTestId("save-price-source-btn").click();
  await dialog.waitFor({ state: "detached", timeout: 15_000 });
}

/** Adds an account in Settings and waits for its row. */
export async function addAccountInSettings(page: Page, name: string, type: string): Promise<void> {
  // The entry's name also carries the note of changes made since the last backup.
  await page
    .getByRole("link", { name: /Ustawienia$/, exact: true })
    .first()
    .click();
  await page.getByRole("link", { name: /^Konta i portfele/ }).click();
  await page.getByTestId("add-account-btn").click();
  const dialog = page.getByTestId("account-dialog");
  await dialog.getByLabel("Nazwa *").fill(name);
  await dialog.getByLabel("Instytucja *").fill("Bossa");
  await dialog.getByLabel("Typ *").selectOption(type);
  await page.getByTestId("save-account-btn").click();
  await dialog.waitFor({ state: "detached" });
  await page.locator('[data-testid^="account-row-"]').filter({ hasText: name }).waitFor();
}
