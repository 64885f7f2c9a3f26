// The rebalancing page as a new user meets it: three targets allowed on two accounts, new money,
// the plan per account with the tax estimate of a sale at a gain, and a price change afterwards
// marking the plan as stale. Accounts, purchases and cached prices are preconditions here: the test
// hooks put them in through the one write path.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { addAccount, buy, close } from "./bookings";
import { openE2eApp, type E2eApp } from "./e2e-app";

const WEB = resolve(import.meta.dirname, "..");
const RESULTS = resolve(WEB, "test-results");

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp();
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

async function addTarget(ticker: string, pct: string) {
  await page.getByTestId("target-picker").fill(ticker);
  await page.getByTestId("add-target-btn").click();
  const field = page.getByTestId(`target-pct-${ticker}`);
  await field.waitFor();
  await field.fill(pct);
  await field.press("Enter");
  await expect.poll(() => field.inputValue()).toBe(pct);
}

/** Each trade's first line up to its amount: number, side, units and ticker. */
async function tradeLines(section: Locator): Promise<string[]> {
  const lines = await section
    .getByTestId("session-trade")
    .locator("p:first-child")
    .allTextContents();
  return lines.map((line) => /^\d+\. (KUP|SPRZEDAJ) \S+ × \S+/u.exec(line)?.[0] ?? line);
}

describe("rebalancing", () => {
  it("plans new money and a sale at a gain per account, and says when a price changed since", async () => {
    const problems: string[] = [];
    page.on("pageerror", (error) => problems.push(error.message));

    // A brokerage account holding Dino bought at 300 zł a month ago, an IKE holding some too and
    // Budimex; today's closes price them.
    const brokerage = await addAccount(page, "Maklerskie", "REGULAR");
    const ike = await addAccount(page, "Moje IKE", "IKE");
    const dino = { ticker: "DNP.WA", price: "300", daysBack: 30 };
    await buy(page, { ...dino, accountId: brokerage, quantity: "80" });
    await buy(page, { ...dino, accountId: ike, quantity: "20" });
    await buy(page, {
      accountId: ike,
      ticker: "BDX.WA",
      quantity: "10",
      price: "500",
      daysBack: 30,
    });
    await close(page, "DNP.WA", "400");
    await close(page, "BDX.WA", "500");

    await page.getByTestId("nav-rebalancing").first().click();
    await page.getByTestId("targets-empty").waitFor({ timeout: 20_000 });
    await addTarget("DNP.WA", "40");
    await addTarget("BDX.WA", "30");
    await addTarget("ALE.WA", "30");
    await expect.poll(() => page.getByTestId("targets-status").textContent()).toBe("Suma 100%");

    for (const account of [brokerage, ike]) {
      for (const ticker of ["DNP.WA", "BDX.WA", "ALE.WA"]) {
        const box = page.getByTestId(`avail-${account}-${ticker}`);
        await box.check();
        await expect.poll(() => box.isChecked()).toBe(true);
      }
    }
    await page.getByTestId("session-doplata").fill("10 000");
    // Allegro has no price yet: the session asks for one.
    await page.getByTestId("session-override-price-ALE.WA").fill("40");
    const calculate = page.getByTestId("session-calculate");
    await expect.poll(() => calculate.isEnabled(), { timeout: 20_000 }).toBe(true);
    await calculate.click();

    await page.getByTestId("session-result").waitFor();
    const accounts = page.getByTestId("session-account");
    await expect.poll(() => accounts.count()).toBe(2);
    // 100 Dino at 400 zł and 10 Budimex at 500 zł plus 10 000 zł make 55 000 zł; Dino's 40 % is
    // 22 000 zł. The IKE swaps first (no tax), then the brokerage sells the rest at a gain.
    const ikeSection = accounts.nth(0);
    const brokerageSection = accounts.nth(1);
    expect(await ikeSection.locator("p").first().textContent()).toBe("Moje IKE · IKE");
    expect(await tradeLines(ikeSection)).toEqual(["1. SPRZEDAJ 20 × DNP.WA", "2. KUP 16 × BDX.WA"]);
    expect(await ikeSection.textContent()).toContain("konto bez podatku Belki");
    expect(await ikeSection.getByTestId("session-belka").count()).toBe(0);

    expect(await brokerageSection.locator("p").first().textContent()).toBe("Maklerskie · zwykłe");
    expect(await brokerageSection.textContent()).toMatch(/wpłać 9800,00\s?zł z dopłaty/);
    expect(await tradeLines(brokerageSection)).toEqual([
      "3. SPRZEDAJ 24 × DNP.WA",
      "4. KUP 410 × ALE.WA",
      "5. KUP 6 × BDX.WA",
    ]);
    // 24 units bought at 300 zł sold at 400 zł: 19 % of 2400 zł.
    const belka = brokerageSection.getByTestId("session-belka");
    expect(await belka.count()).toBe(1);
    expect(await belka.textContent()).toMatch(/^Belka 456,00\s?zł \(szacunek, niewiążący\)$/);
    expect(await page.getByTestId("session-belka-total").textContent()).toMatch(
      /^Belka łącznie 456,00\s?zł/,
    );
    expect(await page.getByTestId("session-taxable-sells").textContent()).toBe(
      "Sprzedaże opodatkowane 1",
    );
    expect(await page.getByTestId("session-stale").count()).toBe(0);

    // A new price of Dino (a manual close; no override) changes the data the plan was made from.
    await close(page, "DNP.WA", "420");
    await page.getByTestId("session-stale").waitFor({ timeout: 10_000 });
    expect(await page.getByTestId("session-stale").textContent()).toBe(
      "Dane zmieniły się od obliczenia — przelicz",
    );
    expect(await page.getByTestId("session-trade").count()).toBe(5);

    // Any form change clears the stored result.
    await page.getByTestId("session-preset").selectOption("PLN_ONLY");
    expect(await page.getByTestId("session-threshold").inputValue()).toBe("1000");
    expect(await page.getByTestId("session-result").count()).toBe(0);

    mkdirSync(RESULTS, { recursive: true });
    await page.screenshot({ path: join(RESULTS, "rebalancing.png"), fullPage: true });
    expect(problems).toEqual([]);
  });
});
