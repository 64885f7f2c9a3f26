// Market data in Chromium against the fake network: the price status page after an NBP refresh
// and a failed one, an own source that fails with its back-off counting down and then, on the
// user's refresh, turns its rows OK, the countdown of a source in back-off, and the
// price-history import that replaces one imported month and keeps a manual close.
import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import type { TestEntry } from "../src/app/test-hooks";
import type { CashMovementValues } from "../src/core/cash";
import { FAKE_SHEET_KEY, fakeNetworkControl } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";
import { connectSheetForStocks } from "./screens";

interface MarketHooks {
  summary(): { assets: number };
  saveSetting(ticker: string): Promise<void>;
  saveSheetSource(): Promise<string>;
  failSourceAttempt(sourceId: string, error: string): Promise<void>;
  writeManualClose(ticker: string, date: string, amount: string): Promise<void>;
  historicalClose(
    ticker: string,
    date: string,
  ): Promise<{ close: string; currency: string; date: string } | null>;
  marketFxRate(code: string): Promise<string>;
  addAccount(name: string, type: string): Promise<string>;
  addPurchase(entry: TestEntry & { quantity: string }): Promise<void>;
  addCashMovement(type: "DEPOSIT", values: CashMovementValues): Promise<string>;
}
declare const window: Window & { __kwintarTest: MarketHooks };

const fake = fakeNetworkControl(inject("fakeNetworkUrl"));
const DAY = 86_400_000;

let app: E2eApp;
let page: Page;

beforeAll(async () => {
  app = await openE2eApp({
    path: "/settings/ceny/stan",
    readyTestId: "price-status-page",
    beforeOpen: () => fake.reset(),
  });
  page = app.page;
}, 120_000);

afterAll(async () => {
  await fake?.reset();
  await app?.close();
});

const DAY_TIME = /\d{2}\.\d{2}, \d{2}:\d{2}/;

/** The seconds of an "M:SS" countdown at the end of a locator's text. */
async function countdownSeconds(locator: Locator): Promise<number> {
  const [, minutes, seconds] = /(\d+):(\d{2})$/.exec((await locator.textContent()) ?? "") ?? [];
  return minutes === undefined ? Number.NaN : Number(minutes) * 60 + Number(seconds);
}

/** Waits until the countdown shown by `locator` has gone down from what it shows now. */
async function expectCountingDown(locator: Locator): Promise<void> {
  const first = await countdownSeconds(locator);
  expect(first).toBeGreaterThan(0);
  await expect.poll(() => countdownSeconds(locator), { timeout: 10_000 }).toBeLessThan(first);
}

describe("market data in the browser", () => {
  it("shows the NBP status after a refresh and after a failed one", async () => {
    const nbpState = page.getByTestId("price-status-nbp-state");
    await expect(nbpState.textContent()).resolves.toBe("Jeszcze nie pobrano");
    await expect(page.getByTestId("price-status-nbp").textContent()).resolves.toContain(
      "Źródło: Bezpośrednio z NBP",
    );

    await page.evaluate(() => window.__kwintarTest.marketFxRate("USD"));
    await expect
      .poll(() => nbpState.textContent())
      .toMatch(new RegExp(`^Ostatnie pobranie: ${DAY_TIME.source}$`));

    await fake.setFaults([{ match: "/EUR/", mode: "500" }]);
    const failure = await page.evaluate(() =>
      window.__kwintarTest.marketFxRate("EUR").then(
        () => "no error",
        (error: Error) => error.message,
      ),
    );
    expect(failure).toContain("NBP API error");
    await expect
      .poll(() => nbpState.textContent())
      .toMatch(new RegExp(`^Ostatnia próba nieudana \\(${DAY_TIME.source}\\)$`));
    await expect(nbpState.getAttribute("class")).resolves.toContain("text-destructive");
    await fake.reset();
  }, 90_000);

  it("counts down after an own source failed, then the user's refresh turns its rows OK", async () => {
    // A context of its own: its only price source is the one connected here.
    const own = await openE2eApp({ path: "/settings/ceny", readyTestId: "price-sources-section" });
    const user = own.page;
    try {
      const accountId = await user.evaluate(() =>
        window.__kwintarTest.addAccount("Maklerskie", "REGULAR"),
      );
      const date = Date.now() - (Date.now() % DAY) - 10 * DAY;
      // Cash keeps the dashboard out of its empty state while the stock has no price yet.
      await user.evaluate((values) => window.__kwintarTest.addCashMovement("DEPOSIT", values), {
        accountId,
        amount: "1000",
        date: new Date(date).toISOString().slice(0, 10),
        subPortfolioId: null,
        notes: null,
      });
      await user.evaluate(
        ([a, d]) =>
          window.__kwintarTest.addPurchase({
            ticker: "AAPL",
            accountId: a,
            date: d,
            quantity: "2",
            price: "200",
            currency: "USD",
          }),
        [accountId, date] as const,
      );

      await connectSheetForStocks(user, FAKE_SHEET_KEY);

      // Connected, never read: the status page asks for a refresh.
      await user.getByTestId("price-status-link").click();
      const sourceRow = user
        .getByTestId("price-status-sources")
        .getByRole("row")
        .filter({ hasText: "Arkusz Kwintara" });
      await sourceRow.waitFor();
      const id = ((await sourceRow.getAttribute("data-testid")) ?? "").replace(
        "price-status-source-",
        "",
      );
      const sourceState = user.getByTestId(`price-status-source-state-${id}`);
      const aaplRow = user.getByTestId("price-status-ticker-AAPL");
      const aaplReason = user.getByTestId("price-status-reason-AAPL");
      await expect(sourceState.textContent()).resolves.toBe("jeszcze nie pobrano");
      await expect(aaplReason.textContent()).resolves.toBe("Jeszcze nie sprawdzono — odśwież ceny");

      // The sheet answers 500: opening the dashboard asks the source, which fails and waits.
      await fake.setFaults([{ match: FAKE_SHEET_KEY, mode: "500" }]);
      const dashboardLink = user.getByRole("link", { name: "Dashboard", exact: true });
      await dashboardLink.click();
      const refresh = user.getByRole("button", { name: "Odśwież ceny" });
      const countdown = user.getByTestId("dashboard-refresh-countdown");
      const priceStatusLink = user.getByTestId("dashboard-price-status");
      await refresh.waitFor({ timeout: 30_000 });
      // A fresh minute reads "1:00" until its first tick, which a loaded machine may delay.
      await expect
        .poll(() => countdown.textContent(), { timeout: 10_000 })
        .toMatch(/^następna próba za 0:\d{2}$/);
      await expect(refresh.isDisabled()).resolves.toBe(true);
      await expectCountingDown(countdown);
      await expect(priceStatusLink.textContent()).resolves.toBe("⚠ problem z cenami");

      await priceStatusLink.click();
      await expect
        .poll(() => sourceState.textContent())
        .toMatch(/^błąd: HTTP 500 — następna próba za (59|60):\d{2}$/);
      await expect(sourceState.getAttribute("class")).resolves.toContain("text-destructive");
      await expectCountingDown(sourceState);
      await expect(aaplReason.textContent()).resolves.toMatch(/^Źródło wstrzymane do \d{2}:\d{2}$/);

      // The sheet answers again: once the back-off has run out, the user's refresh reads it.
      await fake.reset();
      await dashboardLink.click();
      await expect.poll(() => refresh.isEnabled(), { timeout: 90_000 }).toBe(true);
      expect(await countdown.count()).toBe(0);
      const sheetReads = async () =>
        (await fake.requests()).filter(
          (request) => request.path.includes(FAKE_SHEET_KEY) && request.path.includes("gid=11"),
        ).length;
      const readsBefore = await sheetReads();
      await refresh.click();
      const results = user.getByTestId("dashboard-refresh-results");
      await expect.poll(() => results.textContent()).toBe("Arkusz Kwintara: pobrano");
      expect(await sheetReads()).toBe(readsBefore + 1);
      await expect
        .poll(() => countdown.textContent(), { timeout: 10_000 })
        .toMatch(/^następna próba za 0:\d{2}$/);
      await expect(refresh.isDisabled()).resolves.toBe(true);

      await priceStatusLink.click();
      await aaplRow.waitFor();
      await expect.poll(() => sourceState.textContent()).toBe("OK");
      const sourceCells = await sourceRow.getByRole("cell").allTextContents();
      expect(sourceCells.slice(0, 3)).toEqual([
        "Arkusz Kwintara",
        expect.stringMatching(new RegExp(`^Ostatnie pobranie: ${DAY_TIME.source}$`)),
        "Ceny OK: 1",
      ]);
      await expect(aaplReason.textContent()).resolves.toBe("OK");
      await expect(aaplRow.getByRole("cell").allTextContents()).resolves.toEqual([
        "AAPL",
        "Data ceny: 28.06.2024",
        "Pochodzenie: Arkusz Kwintara",
        "OK",
      ]);
    } finally {
      await fake.reset();
      await own.close();
    }
  }, 240_000);

  it("counts down to the next attempt of a source in back-off", async () => {
    await page.evaluate(() => window.__kwintarTest.saveSetting("CSPX.AS"));
    const id = await page.evaluate(() => window.__kwintarTest.saveSheetSource());
    await page.evaluate((source) => window.__kwintarTest.failSourceAttempt(source, "HTTP 500"), id);

    const state = page.getByTestId(`price-status-source-state-${id}`);
    const countdown = /^błąd: HTTP 500 — następna próba za (\d+):(\d{2})$/;
    await expect.poll(() => state.textContent()).toMatch(countdown);
    const seconds = async () => {
      const [, minutes, rest] = countdown.exec((await state.textContent()) ?? "") ?? [];
      return Number(minutes) * 60 + Number(rest);
    };
    const first = await seconds();
    await page.waitForTimeout(2_100);
    const later = await seconds();
    expect(first - later).toBeGreaterThanOrEqual(2);
    expect(first - later).toBeLessThanOrEqual(3);
    await expect(page.getByTestId("price-status-reason-CSPX.AS").textContent()).resolves.toBe(
      "Jeszcze nie sprawdzono — odśwież ceny",
    );
    await expect(page.getByTestId("price-status-ticker-CSPX.AS").textContent()).resolves.toContain(
      "CSPX.AS (benchmark)",
    );
  });

  it("imports a monthly history file that replaces one month and keeps a manual close", async () => {
    await page.getByTestId("price-status-back-link").click();
    await page.getByTestId("import-history-btn").click();
    const dialog = page.getByTestId("history-import-dialog");
    await dialog.waitFor();
    await page.evaluate(() => window.__kwintarTest.writeManualClose("CDR", "2024-03-15", "99"));

    const importFile = async (name: string, lines: string[]) => {
      const chooser = page.waitForEvent("filechooser");
      await page.getByTestId("history-import-pick").click();
      await (
        await chooser
      ).setFiles({
        name,
        mimeType: "text/csv",
        buffer: Buffer.from(
          ["#kwintar:historia_mies:v1", "Ticker,Data,Cena,Waluta", ...lines].join("\n"),
        ),
      });
      await page.getByTestId("history-import-preview").waitFor();
    };

    const march = Array.from(
      { length: 10 },
      (_, i) => `CDR,2024-03-${String(i + 1).padStart(2, "0")},${101 + i},PLN`,
    );
    await importFile("marzec.csv", ["CDR,2024-02-29,50,PLN", ...march]);
    await expect(page.getByTestId("history-import-instrument-CDR").textContent()).resolves.toBe(
      "CDR 2024-02-29 – 2024-03-10, wierszy: 11 (poza portfelem)",
    );
    await page.getByTestId("history-import-save").click();
    await expect(page.getByTestId("history-import-saved").textContent()).resolves.toBe(
      "Zapisano wierszy historii: 11",
    );

    await importFile("marzec-2.csv", [
      "CDR,2024-03-05,205,PLN",
      "CDR,2024-03-15,215,PLN",
      "CDR,2024-03-29,229,PLN",
    ]);
    await page.getByTestId("history-import-save").click();
    // The manual close of 15 March wins, so two of the three rows are stored.
    await expect(page.getByTestId("history-import-saved").textContent()).resolves.toBe(
      "Zapisano wierszy historii: 2",
    );

    const close = (date: string) =>
      page.evaluate((d) => window.__kwintarTest.historicalClose("CDR", d), date);
    await expect(close("2024-03-10")).resolves.toEqual({
      close: "205",
      currency: "PLN",
      date: "2024-03-05",
    });
    await expect(close("2024-03-16")).resolves.toMatchObject({ close: "99", date: "2024-03-15" });
    await expect(close("2024-03-01")).resolves.toMatchObject({ close: "50", date: "2024-02-29" });
    await expect(close("2024-03-30")).resolves.toMatchObject({ close: "229", date: "2024-03-29" });
  });
});
