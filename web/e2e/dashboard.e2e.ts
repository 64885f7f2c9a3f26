// The dashboard in Chromium as a new user reaches it, against the fake network: the published
// sheet with two years of daily closes connected in "Źródła cen", an account added in Settings,
// a Warsaw stock and a US stock bought through Quick Add 700 and 500 days ago. The returns of
// every period tab, the chosen benchmark and the money put in, nominal and after inflation, come
// from those closes and the fake NBP's rates; a stock whose last close is 60 days old hides the
// figures until "Pokaż mimo to".
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { browserDay } from "./bookings";
import { FAKE_HISTORY_SHEET_KEY, HISTORY_PATHS, priceOn } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";
import { addAccountInSettings, connectSheetForStocks } from "./screens";

const DAY = 86_400_000;
// The fake NBP's USD mid, the same every weekday.
const USD_MID = 3.9631;
const ACCOUNT = "Makler";

/** What the user buys: quantity, price in the listing currency, days before today. */
const PURCHASES = [
  { ticker: "ALE.WA", quantity: 10, price: 40, daysBack: 700 },
  { ticker: "MSFT", quantity: 2, price: 400, daysBack: 500 },
] as const;

let app: E2eApp;
let page: Page;

const pathOf = (ticker: string) => {
  const path = HISTORY_PATHS.find((candidate) => candidate.ticker === ticker);
  if (!path) throw new Error(`No fixture for ${ticker}`);
  return path;
};

/** The portfolio's value in PLN `daysBack` days ago, from the sheet's last weekday close. */
function valueOn(daysBack: number): number {
  const weekend = (back: number) => [0, 6].includes(new Date(Date.now() - back * DAY).getUTCDay());
  while (weekend(daysBack)) daysBack += 1;
  let value = 0;
  for (const purchase of PURCHASES) {
    if (purchase.daysBack < daysBack) continue;
    const path = pathOf(purchase.ticker);
    const rate = path.currency === "USD" ? USD_MID : 1;
    value += purchase.quantity * priceOn(path, daysBack) * rate;
  }
  return value;
}

/** Money paid for a purchase, in PLN at the fake NBP's rate. */
function paid(purchase: (typeof PURCHASES)[number]): number {
  return (
    purchase.quantity * purchase.price * (pathOf(purchase.ticker).currency === "USD" ? USD_MID : 1)
  );
}

/** Whole days between two UTC dates. */
const daysBetween = (from: Date, to: Date) => Math.round((to.getTime() - from.getTime()) / DAY);

/** Today's UTC date at midnight. */
function utcToday(): Date {
  const now = Date.now();
  return new Date(now - (now % DAY));
}

/** The day a period's figures start from (the day before its first day), as the core counts. */
function baseDayOf(period: "YTD" | "1Y"): Date {
  const today = utcToday();
  const year = today.getUTCFullYear();
  if (period === "YTD") return new Date(Date.UTC(year - 1, 11, 31));
  const lastDay = new Date(Date.UTC(year - 1, today.getUTCMonth() + 1, 0)).getUTCDate();
  return new Date(Date.UTC(year - 1, today.getUTCMonth(), Math.min(today.getUTCDate(), lastDay)));
}

const percent = (fraction: number) =>
  new Intl.NumberFormat("pl-PL", {
    style: "percent",
    minimumFractionDigits: 2,
    maximumFractionDigits: 2,
    signDisplay: "exceptZero",
  })
    .format(fraction)
    .replace(/\s/gu, " ");
const pp = (fraction: number) =>
  `${new Intl.NumberFormat("pl-PL", {
    minimumFractionDigits: 2,
    maximumFractionDigits: 2,
    signDisplay: "exceptZero",
  })
    .format(fraction * 100)
    .replace(/\s/gu, " ")} pp`;
const annualize = (cumulative: number, days: number) => (1 + cumulative) ** (365 / days) - 1;

/** The yearly rate at which the flows (negative in, positive out; days before today) net to 0. */
function xirr(flows: { amount: number; daysBack: number }[]): number {
  const net = (rate: number) =>
    flows.reduce((sum, flow) => sum + flow.amount / (1 + rate) ** (-flow.daysBack / 365), 0);
  let low = -0.99;
  let high = 10;
  for (let step = 0; step < 200; step += 1) {
    const middle = (low + high) / 2;
    if (net(middle) > 0) low = middle;
    else high = middle;
  }
  return (low + high) / 2;
}

/** The text as laid out (a line per block), every run of spaces and breaks made one space. */
async function text(locator: Locator): Promise<string> {
  return (await locator.first().innerText()).replace(/\s+/gu, " ").trim();
}
const byId = (testId: string) => text(page.getByTestId(testId));

/** Money as the dashboard shows it: "3570,48 zł". */
function parseMoney(shown: string): number {
  return Number(shown.replace(/[^\d,-]/gu, "").replace(",", "."));
}

async function goTo(link: string | RegExp): Promise<void> {
  await page.getByRole("link", { name: link, exact: true }).first().click();
}

/** Buys through the portfolio page's Quick Add at a typed price on a past day. */
async function buy(ticker: string, quantity: number, price: number, daysBack: number) {
  await goTo("Portfel");
  await page.getByTestId("portfolio-action-add").click();
  const form = page.getByTestId("quick-add-form");
  await form.getByTestId("quick-add-ticker-input").fill(ticker.toLowerCase());
  await form
    .getByRole("option", { name: new RegExp(ticker.replace(".", "\\.")) })
    .first()
    .click();
  await form.getByTestId("quantity-input").fill(String(quantity));
  await form.getByTestId("purchase-date-input").fill(await browserDay(page, daysBack));
  await form.getByTestId("purchase-price-input").fill(String(price));
  const account = form.getByTestId("account-select");
  const value = await account.locator("option").filter({ hasText: ACCOUNT }).getAttribute("value");
  await account.selectOption(value ?? "");
  await form.getByTestId("quick-add-submit").click();
  const banner = page.getByTestId("portfolio-success");
  await banner.or(form.getByTestId("quick-add-error")).waitFor({ timeout: 20_000 });
  expect(await form.getByTestId("quick-add-error").count()).toBe(0);
}

/** Opens a period tab and waits until its TWR reads `twr`. */
async function showPeriod(period: string, twr: string): Promise<void> {
  await page.getByTestId(`period-${period}`).click();
  await expect.poll(() => byId("returns-twr"), { timeout: 30_000 }).toBe(twr);
}

beforeAll(async () => {
  app = await openE2eApp({ path: "/settings/ceny", readyTestId: "price-sources-section" });
  page = app.page;

  await connectSheetForStocks(page, FAKE_HISTORY_SHEET_KEY);
  await addAccountInSettings(page, ACCOUNT, "REGULAR");

  for (const purchase of PURCHASES) {
    await buy(purchase.ticker, purchase.quantity, purchase.price, purchase.daysBack);
  }
  await goTo("Dashboard");
  await page.getByTestId("returns-card").waitFor({ timeout: 30_000 });
}, 240_000);

afterAll(async () => {
  await app?.close();
});

describe("the dashboard of a portfolio bought over two years", () => {
  // Both purchases came before the last 365 days: the year's TWR is the value now over the value
  // then. Then: 10 × 44 + 2 × 400 × 3.9631 = 3610.48 zł; now: 10 × 50 + 2 × 440 × 3.9631 =
  // 3987.528 zł; +10.44 %. With no flow inside the period the MWR is the same.
  const yearGrowth = valueOn(0) / valueOn(366);
  // A year of 365 days (366 across a 29 February) is annualised as it stands.
  const yearDays = daysBetween(baseDayOf("1Y"), utcToday());
  const year = `${percent(annualize(yearGrowth - 1, yearDays))}rocznie łącznie ${percent(yearGrowth - 1)}`;

  it("shows TWR and MWR for every period tab", async () => {
    expect(yearGrowth - 1).toBeCloseTo(0.104432, 6);
    await showPeriod("1Y", `TWR ${year}`);
    expect(await byId("returns-mwr")).toBe(`MWR ${year}`);
    expect(await page.getByTestId("returns-quality").count()).toBe(0);
    // Green once the sync has stored every close and rate the portfolio needs.
    await expect
      .poll(() => page.getByTestId("data-status-lamp").getAttribute("data-status"), {
        timeout: 30_000,
      })
      .toBe("green");

    // "YTD": the value on 31 December against today's, not annualised.
    const ytdBack = daysBetween(baseDayOf("YTD"), utcToday());
    const ytd = percent(valueOn(0) / valueOn(ytdBack) - 1);
    await showPeriod("YTD", `TWR ${ytd}`);
    expect(await byId("returns-mwr")).toBe(`MWR ${ytd}`);

    // "ALL" from the first purchase: 400 zł grew to 440 zł by the second purchase (× 1.1), then
    // the whole 3610.48 zł to 3987.528 zł; annualised over the 700 days since the first one.
    const allTwr = 1.1 * yearGrowth - 1;
    expect(allTwr).toBeCloseTo(0.214875, 6);
    const allTwrText = `TWR ${percent(annualize(allTwr, 700))}rocznie łącznie ${percent(allTwr)}`;
    // The MWR is the rate at which both payments grow into today's value; 700 days from the first.
    const rate = xirr([
      ...PURCHASES.map((purchase) => ({ amount: -paid(purchase), daysBack: purchase.daysBack })),
      { amount: valueOn(0), daysBack: 0 },
    ]);
    const allMwrText = `MWR ${percent(rate)}rocznie łącznie ${percent((1 + rate) ** (700 / 365) - 1)}`;
    await showPeriod("ALL", allTwrText);
    expect(await byId("returns-mwr")).toBe(allMwrText);

    // "3Y" reaches before the first purchase, so it is shortened to the same days as "ALL".
    await page.getByTestId("period-3Y").click();
    await page.getByTestId("returns-since").waitFor({ timeout: 60_000 });
    expect(await byId("returns-since")).toMatch(/^od \d/u);
    expect(await byId("returns-twr")).toBe(allTwrText);
    expect(await byId("returns-mwr")).toBe(allMwrText);
  }, 120_000);

  it("compares the year with the benchmark the user picks", async () => {
    await showPeriod("1Y", `TWR ${year}`);
    await page.getByTestId("benchmark-select").selectOption("ETFBW20TR.WA");
    const card = page.getByTestId("benchmark-card");
    // WIG20TR closed at 80 a year ago and at 100 today: +25 %.
    const benchmark = 100 / 80 - 1;
    await expect
      .poll(() => text(card.getByTestId("benchmark-value")), { timeout: 60_000 })
      .toBe(`WIG20TR (ETF Beta) ${percent(annualize(benchmark, yearDays))}rocznie`);
    expect(await text(card.getByTestId("benchmark-portfolio"))).toBe(`Portfel ${year}`);
    const diff = annualize(yearGrowth - 1, yearDays) - annualize(benchmark, yearDays);
    expect(await text(card.getByTestId("benchmark-diff"))).toBe(
      `Różnica ${pp(diff)}rocznie łącznie ${pp(yearGrowth - 1 - benchmark)}`,
    );
  }, 120_000);

  it("shows the money put in, nominal and after inflation", async () => {
    // 10 × 40 zł and 2 × 400 USD × 3.9631 paid from outside; worth 3987.528 zł today.
    const contributed = PURCHASES.reduce((sum, purchase) => sum + paid(purchase), 0);
    expect(contributed).toBeCloseTo(3570.48, 6);
    await expect
      .poll(() => byId("contributions-contributed-nominal"), { timeout: 30_000 })
      .toBe("3570,48 zł");
    expect(await byId("contributions-gain-nominal")).toBe("417,05 zł");
    expect(await byId("contributions-return-nominal")).toBe(percent(valueOn(0) / contributed - 1));

    // After inflation the money put in is worth more in today's złoty, so the real gain is what
    // is left of today's value over it, and the real return that gain over it.
    const contributedReal = parseMoney(await byId("contributions-contributed-real"));
    expect(contributedReal).toBeGreaterThan(contributed);
    const gainReal = parseMoney(await byId("contributions-gain-real"));
    expect(gainReal).toBeCloseTo(valueOn(0) - contributedReal, 1);
    expect(await byId("contributions-return-real")).toBe(percent(gainReal / contributedReal));
    expect(await byId("contributions-cpi-note")).toMatch(/^inflacja wg danych do \d{2}\.\d{4}/u);
  }, 120_000);

  it("hides the figures behind a price 60 days old until the user asks for them", async () => {
    // Bought 100 days ago; the sheet's last close of 11B.WA is 60 days old.
    await buy("11B.WA", 5, 60, 100);
    await goTo("Dashboard");
    await page.getByTestId("period-1Y").click();
    const showAnyway = page.getByTestId("returns-show-anyway");
    await showAnyway.waitFor({ timeout: 60_000 });
    expect(await byId("returns-twr")).toMatch(/^TWR — /u);
    expect(await byId("returns-mwr")).toMatch(/^MWR — /u);
    expect(await page.getByTestId("data-status-lamp").getAttribute("data-status")).not.toBe(
      "green",
    );

    // Shown anyway: the 300 zł came in at 11B.WA's close and it has been worth that since, so the
    // year's TWR is the one it had before.
    await showAnyway.click();
    await expect.poll(() => byId("returns-twr"), { timeout: 30_000 }).toBe(`TWR ${year}`);
    expect(await byId("returns-mwr")).toMatch(/^MWR [+-−]?\d/u);
    expect(await page.getByTestId("returns-show-anyway").count()).toBe(0);
    expect(await byId("returns-quality")).toBe("szacunek na niepełnych danych");
  }, 120_000);
});
