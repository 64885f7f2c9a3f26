// The rebalancing page as a new user meets it: targets, where they may be bought, new money and
// the plan; a change of the data afterwards marks the plan as stale.
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { acceptUsageTerms, launchChromium, type Browser } from "./browser";
import { contentSecurityPolicy } from "./csp";
import { startStaticServer, type StaticServer } from "./static-server";

const DIST = resolve(import.meta.dirname, "../dist-app");
const RESULTS = resolve(import.meta.dirname, "../test-results");

let server: StaticServer;
let browser: Browser;

beforeAll(async () => {
  if (!existsSync(join(DIST, "index.html"))) {
    throw new Error(`${DIST} is missing: run "npm run build" first`);
  }
  server = await startStaticServer(DIST, contentSecurityPolicy());
  browser = await launchChromium();
  await acceptUsageTerms(browser.context, `${server.url}/`);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function addTarget(page: Page, ticker: string, pct: string) {
  await page.getByTestId("target-picker").fill(ticker);
  await page.getByTestId("add-target-btn").click();
  const field = page.getByTestId(`target-pct-${ticker}`);
  await field.waitFor();
  await field.fill(pct);
  await field.press("Enter");
  await expect.poll(() => field.inputValue()).toBe(pct);
}

describe("rebalancing", () => {
  it("plans new money per account and says when the data changed since", async () => {
    const page = await browser.context.newPage();
    const problems: string[] = [];
    page.on("pageerror", (error) => problems.push(error.message));
    await page.goto(`${server.url}/rebalancing`);
    await page.getByTestId("targets-empty").waitFor({ timeout: 20_000 });

    await addTarget(page, "AAPL", "40");
    await addTarget(page, "AMZN", "30");
    await addTarget(page, "EDO", "30");
    await expect.poll(() => page.getByTestId("targets-status").textContent()).toBe("Suma 100%");

    for (const ticker of ["AAPL", "AMZN", "EDO"]) {
      const box = page.locator(`[data-testid^="avail-"][data-testid$="-${ticker}"]`);
      await box.check();
      await expect.poll(() => box.isChecked()).toBe(true);
    }
    await page.getByTestId("session-doplata").fill("10 000");
    // No market data here: the two shares ask for a price for this session.
    await page.getByTestId("session-override-price-AAPL").fill("500");
    await page.getByTestId("session-override-price-AMZN").fill("199,5");
    const calculate = page.getByTestId("session-calculate");
    await expect.poll(() => calculate.isEnabled(), { timeout: 10_000 }).toBe(true);
    await calculate.click();

    await page.getByTestId("session-result").waitFor();
    const trades = page.getByTestId("session-trade");
    await expect.poll(() => trades.count()).toBe(3);
    const texts = await trades.allTextContents();
    expect(texts.join("\n")).toContain("KUP 8 × AAPL");
    expect(texts.join("\n")).toContain("KUP 15 × AMZN");
    expect(texts.join("\n")).toMatch(/KUP 30 × EDO\d{4}/);
    expect(await page.getByTestId("session-account").count()).toBe(1);
    expect(await page.getByTestId("session-account").textContent()).toContain("wpłać");
    expect(await page.getByTestId("session-stale").count()).toBe(0);

    // A change of the data (here: EDO no longer buyable) keeps the plan and marks it stale.
    await page.locator('[data-testid^="avail-"][data-testid$="-EDO"]').uncheck();
    await page.getByTestId("session-stale").waitFor();
    expect(await page.getByTestId("session-stale").textContent()).toBe(
      "Dane zmieniły się od obliczenia — przelicz",
    );
    expect(await trades.count()).toBe(3);

    // Any form change clears the stored result.
    await page.getByTestId("session-preset").selectOption("PLN_ONLY");
    expect(await page.getByTestId("session-threshold").inputValue()).toBe("1000");
    expect(await page.getByTestId("session-result").count()).toBe(0);

    mkdirSync(RESULTS, { recursive: true });
    await page.screenshot({ path: join(RESULTS, "rebalancing.png"), fullPage: true });
    expect(problems).toEqual([]);
    await page.close();
  });
});
