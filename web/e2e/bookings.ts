// Accounts, purchases and manual closes booked through the test hooks of the "e2e" bundle, for
// files whose screens need a portfolio that no screen of theirs builds; days are counted back from
// the browser's today.
import type { Page } from "playwright-core";
import type { TestHooks } from "../src/app/test-hooks";

declare const window: Window & {
  __kwintarTest: Pick<TestHooks, "addAccount" | "addPurchase" | "writeManualClose">;
};

const DAY = 86_400_000;

/** UTC midnight `daysBack` days before the browser's today, as the forms store a day. */
export function utcMidnight(daysBack: number): number {
  const now = Date.now();
  return now - (now % DAY) - daysBack * DAY;
}

/** The UTC calendar date `daysBack` days before today, as "YYYY-MM-DD". */
export function isoDay(daysBack: number): string {
  return new Date(utcMidnight(daysBack)).toISOString().slice(0, 10);
}

/** The browser's local calendar date `daysBack` days ago, as the date fields take it. */
export function browserDay(page: Page, daysBack = 0): Promise<string> {
  return page.evaluate((back) => {
    const d = new Date();
    d.setDate(d.getDate() - back);
    const pad = (n: number) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
  }, daysBack);
}

/** A new account's id. */
export function addAccount(page: Page, name: string, type: string): Promise<string> {
  return page.evaluate(
    ([accountName, accountType]) => window.__kwintarTest.addAccount(accountName, accountType),
    [name, type] as const,
  );
}

export interface Purchase {
  accountId: string;
  ticker: string;
  quantity: string;
  price: string;
  daysBack: number;
  /** "PLN" unless given. */
  currency?: string;
}

/** A purchase paid from outside, dated `daysBack` days ago. */
export async function buy(page: Page, purchase: Purchase): Promise<void> {
  const { daysBack, currency = "PLN", ...entry } = purchase;
  await page.evaluate((booked) => window.__kwintarTest.addPurchase(booked), {
    ...entry,
    currency,
    date: utcMidnight(daysBack),
  });
}

/** A manual close of `ticker` on `date` ("YYYY-MM-DD"), the browser's today unless given. */
export async function close(
  page: Page,
  ticker: string,
  amount: string,
  date?: string,
): Promise<void> {
  const day = date ?? (await browserDay(page));
  await page.evaluate(
    ([symbol, closeDay, price]) => window.__kwintarTest.writeManualClose(symbol, closeDay, price),
    [ticker, day, amount] as const,
  );
}
