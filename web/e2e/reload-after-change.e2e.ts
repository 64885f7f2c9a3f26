// A change the page has confirmed outlives a reload moments later, as a new user makes it: a
// deposit from the portfolio page and a rebalancing target, each followed by a reload 0, 100,
// 300 and 800 ms after the confirmation. Until the change is stored the page holds the reload
// with the browser's leave-page question; the test stays (as a user who reads it would) and
// reloads again once the page lets it go.
import type { Dialog, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openE2eApp, type E2eApp } from "./e2e-app";

const DELAYS_MS = [0, 100, 300, 800];

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp({ path: "/portfolio", readyTestId: "portfolio-page" });
  page = app.page;
}, 120_000);

afterAll(async () => {
  await app?.close();
});

const plain = (text: string | null) => (text ?? "").replace(/\s+/gu, " ").trim();

/**
 * Reloads the page; every leave-page question is answered "stay", and the reload is tried again
 * until the page goes.
 */
async function reloadUntilLeft(readyTestId: string): Promise<void> {
  for (let attempt = 0; ; attempt++) {
    expect(attempt, "the page never let the reload go").toBeLessThan(100);
    let onDialog: (dialog: Dialog) => void = () => undefined;
    let onLoad: () => void = () => undefined;
    const outcome = new Promise<"stayed" | "left">((resolve) => {
      onDialog = (dialog) => {
        if (dialog.type() !== "beforeunload") return;
        void dialog.dismiss().then(() => resolve("stayed"));
      };
      onLoad = () => resolve("left");
    });
    page.on("dialog", onDialog);
    page.on("load", onLoad);
    try {
      // The page's own reload, as a press of the reload key starts it (a reload the driver
      // starts itself does not end when the question is answered "stay").
      await page.evaluate(() => window.location.reload()).catch(() => undefined);
      if ((await outcome) === "left") break;
    } finally {
      page.off("dialog", onDialog);
      page.off("load", onLoad);
    }
    await page.waitForTimeout(100);
  }
  await page.getByTestId(readyTestId).waitFor({ timeout: 30_000 });
}

async function ledgerAmounts(): Promise<string[]> {
  await page.getByTestId("portfolio-view-ledger").click();
  // The list, or the note that there is nothing to list.
  await page
    .getByTestId("cash-ledger")
    .or(page.getByTestId("cash-ledger-empty"))
    .waitFor({ timeout: 20_000 });
  const amounts = page.locator(
    '[data-testid^="cash-ledger-row-"] [data-testid="cash-ledger-amount"]',
  );
  return (await amounts.allTextContents()).map(plain).sort();
}

describe("a confirmed change after a reload", () => {
  it("keeps every deposit, whenever the reload comes", async () => {
    const expected: string[] = [];
    for (const [round, delay] of DELAYS_MS.entries()) {
      const amount = 1001 + round;
      await page.getByTestId("portfolio-action-deposit").click();
      const form = page.getByTestId("cash-form");
      await form.getByLabel("Kwota (PLN)").fill(String(amount));
      await form.getByTestId("cash-submit").click();
      const banner = page.getByTestId("portfolio-success");
      await expect
        .poll(async () => plain(await banner.textContent()))
        .toMatch(new RegExp(`^Wpłata ${amount}(\\.00)? PLN zapisana`, "u"));
      await page.waitForTimeout(delay);
      await reloadUntilLeft("portfolio-page");

      expected.push(`+${amount},00 zł`);
      expect(await ledgerAmounts(), `reload ${delay} ms after the deposit`).toEqual(
        [...expected].sort(),
      );
      await page.getByTestId("portfolio-view-positions").click();
    }
  });

  it("keeps every rebalancing target percent, whenever the reload comes", async () => {
    await page.getByTestId("nav-rebalancing").first().click();
    await page.getByTestId("targets-empty").waitFor({ timeout: 20_000 });
    await page.getByTestId("target-picker").fill("DNP.WA");
    await page.getByTestId("add-target-btn").click();
    const field = page.getByTestId("target-pct-DNP.WA");
    await field.waitFor();

    for (const [round, delay] of DELAYS_MS.entries()) {
      const percent = String(10 + round * 10);
      await field.fill(percent);
      await field.press("Enter");
      // The field shows the stored value once the write is done.
      await expect.poll(() => field.inputValue()).toBe(percent);
      await expect.poll(() => page.getByTestId("targets-total").textContent()).toContain(percent);
      await page.waitForTimeout(delay);
      await reloadUntilLeft("targets-list");
      expect(await field.inputValue(), `reload ${delay} ms after the target`).toBe(percent);
    }
  });
});
