// Market data in Chromium against the fake network: the price status page after an NBP refresh
// and a failed one, the countdown of a price source in back-off, and the price-history import
// that replaces one imported month and keeps a manual close.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { fakeNetworkControl } from "./fake-network";
import { openE2eApp, type E2eApp } from "./e2e-app";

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
}
declare const window: Window & { __kwintarTest: MarketHooks };

const fake = fakeNetworkControl(inject("fakeNetworkUrl"));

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
