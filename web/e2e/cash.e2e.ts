// The cash ledger in Chromium: a withdrawal edited so that the balance would go below zero asks
// "Saldo spadnie poniżej zera", saves when told to, and the rows are there after a reload.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { CashMovementType, CashMovementValues } from "../src/core";
import { addAccount, isoDay } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

interface CashHooks {
  addCashMovement(type: CashMovementType, values: CashMovementValues): Promise<string>;
  flushSave(): Promise<void>;
}
declare const window: Window & { __kwintarTest: CashHooks };

const text = async (page: Page, testId: string) =>
  ((await page.getByTestId(testId).first().textContent()) ?? "").replace(/\s/g, " ");

let app: E2eApp;
let page: Page;
let accountId = "";
let depositId = "";
let withdrawalId = "";

beforeAll(async () => {
  app = await openE2eApp({ path: "/portfolio/gotowka" });
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

describe("the cash ledger", () => {
  it("lists a deposit and a withdrawal with the balance after each", async () => {
    accountId = await addAccount(page, "Skarbonka", "CASH");
    const movement = (amount: string, date: string): CashMovementValues => ({
      accountId,
      amount,
      date,
      subPortfolioId: null,
      notes: null,
    });
    depositId = await page.evaluate(
      ([values]) => window.__kwintarTest.addCashMovement("DEPOSIT", values),
      [movement("100", isoDay(5))] as const,
    );
    withdrawalId = await page.evaluate(
      ([values]) => window.__kwintarTest.addCashMovement("WITHDRAWAL", values),
      [movement("30", isoDay(2))] as const,
    );
    const row = page.getByTestId(`cash-ledger-row-${withdrawalId}`);
    await row.waitFor({ timeout: 10_000 });
    expect((await row.getByTestId("cash-ledger-balance").textContent())?.replace(/\s/g, " ")).toBe(
      "saldo 70,00 zł",
    );
  });

  it('warns "Saldo spadnie poniżej zera" on an edit past the balance and saves anyway', async () => {
    await page.getByTestId(`cash-ledger-edit-${withdrawalId}`).click();
    const amount = page.getByTestId("cash-amount-input");
    expect(await amount.inputValue()).toBe("30");
    await amount.fill("150");
    await page.getByTestId("cash-submit").click();

    const question = page.getByTestId("cash-ledger-save-anyway");
    await question.waitFor();
    expect(await question.getByRole("heading").textContent()).toBe("Saldo spadnie poniżej zera");
    expect(await text(page, "cash-ledger-negative-warning")).toMatch(
      /^Saldo konta Skarbonka spadnie do -50,00 zł \(\d{1,2}\.\d{2}\.\d{4}\)\.$/,
    );
    await page.getByTestId("cash-ledger-confirm-save").click();
    await page.getByTestId("cash-ledger-edit-dialog").waitFor({ state: "detached" });

    const row = page.getByTestId(`cash-ledger-row-${withdrawalId}`);
    await expect
      .poll(async () =>
        (await row.getByTestId("cash-ledger-amount").textContent())?.replace(/\s/g, " "),
      )
      .toBe("-150,00 zł");
    expect((await row.getByTestId("cash-ledger-balance").textContent())?.replace(/\s/g, " ")).toBe(
      "saldo -50,00 zł",
    );
  });

  it("keeps the rows after a reload and warns before deleting the deposit", async () => {
    await page.evaluate(() => window.__kwintarTest.flushSave());
    await page.reload();
    await page.getByTestId(`cash-ledger-row-${depositId}`).waitFor({ timeout: 20_000 });
    expect(await page.getByTestId("cash-ledger").locator("li").count()).toBe(2);

    await page.getByTestId("cash-ledger-account-select").selectOption(accountId);
    await expect.poll(() => new URL(page.url()).searchParams.get("account")).toBe(accountId);
    await page.getByTestId(`cash-ledger-delete-${depositId}`).click();
    expect(await text(page, "cash-ledger-negative-warning")).toMatch(
      /^Saldo spadnie do -150,00 zł \(\d{1,2}\.\d{2}\.\d{4}\)\.$/,
    );
    await page.getByTestId("cash-ledger-confirm-delete").click();
    await page.getByTestId(`cash-ledger-row-${depositId}`).waitFor({ state: "detached" });
    expect(await page.getByTestId(`cash-ledger-edit-${withdrawalId}`).count()).toBe(1);
  });
});
