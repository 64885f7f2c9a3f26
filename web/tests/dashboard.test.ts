// The dashboard over the real core module: the empty start, the net-worth card of a held
// position, the structure link of a chosen sub-portfolio, and the refresh outcome lines.
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { BenchmarkPicker } from "../src/dashboard/BenchmarkCard";
import { ContributionsCard } from "../src/dashboard/ContributionsCard";
import { refreshOutcomeText, structureUrl } from "../src/dashboard/links";
import { ReturnsCard } from "../src/dashboard/ReturnsCard";
import {
  formatMonth,
  formatPp,
  gapLine,
  hiddenPricesMessage,
} from "../src/dashboard/returns-texts";
import { DashboardPage } from "../src/dashboard/DashboardPage";
import { mutateDatabase } from "../src/lib/db";
import { setNetWorthPriceLookup } from "../src/networth";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const DAY_MS = 86_400_000;

function renderDashboard(path = "/") {
  return render(
    createElement(MemoryRouter, { initialEntries: [path] }, createElement(DashboardPage)),
  );
}

describe("dashboard links and refresh lines", () => {
  it.each([
    [{ sourceId: "s", name: "Arkusz", outcome: "fetched" as const }, "Arkusz: pobrano"],
    [{ sourceId: "s", name: "Arkusz", outcome: "unchanged" as const }, "Arkusz: ceny aktualne"],
  ])("%o → %s", (result, text) => {
    expect(refreshOutcomeText(result)).toBe(text);
  });

  it("names the next attempt of a failed source in local time", () => {
    const at = new Date(2026, 0, 5, 9, 7).getTime();
    const failed = { sourceId: "s", name: "JSON", outcome: "failed" as const, error: "x" };
    expect(refreshOutcomeText({ ...failed, network: true, nextAttemptAt: at })).toBe(
      "JSON: brak połączenia, następna próba o 09:07",
    );
    expect(refreshOutcomeText({ ...failed, network: false, nextAttemptAt: at })).toBe(
      "JSON: błąd źródła, następna próba o 09:07",
    );
  });

  it("adds the chosen sub-portfolio to the structure link", () => {
    expect(structureUrl(null)).toBe("/portfolio?widok=struktura");
    expect(structureUrl("a b")).toBe("/portfolio?widok=struktura&portfolio=a+b");
  });
});

const PLN = (amount: string) => ({ amount, currency: "PLN" });

function record(overrides: Partial<core.ReturnsRecord> = {}): core.ReturnsRecord {
  return {
    period: { id: "1Y", start: "2025-01-01", end: "2025-12-31", days: 365, isShortened: false },
    twr: "0.1",
    twrAnnualized: null,
    mwr: "0.08",
    mwrAnnualized: null,
    startValue: PLN("1000"),
    endValue: PLN("1100"),
    fallbacks: [],
    quality: "exact",
    priceGaps: [],
    missingFx: [],
    excludedBonds: [],
    twrNegativeOn: null,
    twrMissing: null,
    mwrMissing: null,
    ...overrides,
  };
}

function performance(result: core.ReturnsRecord | null, forced = false) {
  return {
    result,
    loading: false,
    error: null,
    status: { level: "green" as const, items: [] },
    benchmark: null,
    sourceless: [],
    contributions: null,
    contributionsQuality: null,
    contributionsGaps: [],
    forced,
    forceShow: vi.fn(),
    contributionsForced: false,
    forceShowContributions: vi.fn(),
  };
}

function text(testId: string): string {
  return (screen.getByTestId(testId).textContent ?? "").replace(/\s/g, " ");
}

describe("returns texts", () => {
  const gap = (ticker: string, maxAgeDays: number | null, historyFrom: string | null = null) => ({
    assetId: ticker,
    ticker,
    maxAgeDays,
    historyFrom,
  });

  it("names hidden gaps with their largest age, or says there are no quotes at all", () => {
    expect(hiddenPricesMessage([gap("A", 40), gap("B", 90), gap("C", 10)])).toBe(
      "brak aktualnych notowań A, B (ostatnie sprzed 90 dni) — wybierz krótszy okres",
    );
    expect(hiddenPricesMessage([gap("A", null), gap("B", null)])).toBe(
      "brak notowań A, B w tym okresie — wybierz krótszy okres",
    );
  });

  it("writes gap lines, months and percentage points", () => {
    expect(gapLine(gap("A", 12, "2017-07-03"))).toBe(
      "A — historia od 07.2017 / najstarsza cena sprzed 12 dni",
    );
    expect(gapLine(gap("A", null))).toBe("A — brak historii notowań");
    expect(formatMonth("2017-07")).toBe("07.2017");
    expect(formatPp(0.0123)).toBe("+1,23\u00a0pp");
    expect(formatPp(0)).toBe("0,00\u00a0pp");
  });
});

describe("returns cards", () => {
  afterEach(cleanup);

  function renderReturns(result: core.ReturnsRecord, forced = false) {
    return render(
      createElement(ReturnsCard, {
        data: performance(result, forced),
        period: "1Y",
        onPeriod: vi.fn(),
        subPortfolio: false,
        picker: null,
      }),
    );
  }

  it("hides figures resting on missing quotes until they are asked for, then marks them", () => {
    const hidden = record({
      quality: "hidden",
      priceGaps: [{ assetId: "x", ticker: "XYZ", maxAgeDays: null, historyFrom: null }],
    });
    renderReturns(hidden);
    expect(text("returns-twr")).toContain("—");
    expect(text("returns-twr")).toContain("brak notowań XYZ w tym okresie — wybierz krótszy okres");
    expect(screen.getByTestId("returns-show-anyway")).toBeTruthy();
    cleanup();

    renderReturns(hidden, true);
    expect(text("returns-twr")).toBe("TWR+10,00%");
    expect(text("returns-quality")).toBe("szacunek na niepełnych danych");
  });

  it("shows the bonds-only sentence instead of the cells", () => {
    renderReturns(record({ twr: null, mwr: null, endValue: PLN("0"), excludedBonds: ["DOR0227"] }));
    expect(screen.getByTestId("returns-bonds-only")).toBeTruthy();
    expect(screen.queryByTestId("returns-twr")).toBeNull();
  });

  it("shows the annualised figure with the cumulative one below, and the missing reason", () => {
    renderReturns(
      record({
        twr: "0.21",
        twrAnnualized: "0.1",
        mwr: null,
        mwrMissing: "no-fx",
        missingFx: ["USD", "EUR"],
      }),
    );
    expect(text("returns-twr")).toBe("TWR+10,00%roczniełącznie +21,00%");
    expect(text("returns-mwr")).toBe("MWR—brak kursu NBP: USD, EUR");
  });

  it("leaves the contributions without figures when bonds lack series data", () => {
    render(
      createElement(ContributionsCard, {
        contributions: {
          contributed: PLN("1000"),
          contributedReal: PLN("1100"),
          realApproximate: false,
          cpiThrough: "2025-10",
          cpiEstimated: true,
          gain: PLN("50"),
          gainReal: PLN("-50"),
          simpleReturn: "0.05",
          simpleReturnAnnualized: null,
          realReturn: "-0.045",
          realReturnAnnualized: null,
          missing: "excluded-bonds",
          since: "2024-01-02",
        },
        quality: "exact",
        gaps: [],
        forced: false,
        onForce: vi.fn(),
      }),
    );
    expect(text("contributions-contributed-nominal")).toBe("—");
    expect(screen.queryByTestId("contributions-gain")).toBeNull();
    expect(text("contributions-reason")).toBe("Obligacje bez danych serii");
    expect(screen.queryByTestId("contributions-cpi-note")).toBeNull();
  });

  it("offers a sub-portfolio the global benchmark by its preset label", () => {
    const benchmark = {
      ticker: "IWDA.AS",
      inherited: true,
      globalTicker: "IWDA.AS",
      status: "ok" as const,
      firstClose: null,
      portfolio: record(),
      result: {
        ticker: "IWDA.AS",
        baseDate: "2024-12-31",
        endDate: "2025-12-31",
        cumulative: "0.08",
        annualized: null,
        diff: "0.02",
        diffCumulative: "0.02",
        quality: "exact" as const,
        maxAgeDays: 0,
        since: null,
        status: "ok" as const,
      },
    };
    render(createElement(BenchmarkPicker, { benchmark, subPortfolioId: "sp-1" }));
    const select = screen.getByTestId("benchmark-select") as HTMLSelectElement;
    expect(select.value).toBe("__inherit__");
    expect(select.selectedOptions[0]?.textContent).toBe(
      "Jak w widoku globalnym (MSCI World (ETF IWDA))",
    );
  });
});

describe.skipIf(!realModuleBuilt)("DashboardPage", () => {
  useRealDatabase();

  beforeEach(() => {
    setNetWorthPriceLookup(() =>
      Promise.resolve({
        price: 800,
        currency: "PLN",
        asOfDate: null,
        source: "test",
        stale: false,
      }),
    );
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });

  afterEach(() => {
    cleanup();
    setNetWorthPriceLookup(null);
  });

  it("starts empty with the way to add an asset and the start guide", async () => {
    renderDashboard();
    await screen.findByTestId("start-guide", {}, { timeout: 10_000 });
    expect(screen.queryByTestId("net-worth-card")).toBeNull();
    // Connecting a source opens the add dialog over the dashboard; closing it stays here.
    fireEvent.click(screen.getByTestId("start-guide-connect"));
    const dialog = await screen.findByTestId("price-source-dialog");
    expect(dialog.textContent).toContain("Dodaj źródło cen");
    fireEvent.keyDown(dialog, { key: "Escape" });
    await waitFor(() => expect(screen.queryByTestId("price-source-dialog")).toBeNull());
    expect(screen.getByTestId("start-guide")).toBeTruthy();
  });

  it("shows the net worth of a held position, no liabilities, and the structure link", async () => {
    const asset = core.findAssetByTicker("11B.WA");
    const account = core.listAccounts().find((a) => a.currency === "PLN");
    if (!asset || !account) throw new Error("Expected the seeded asset and the general account");
    const now = Date.now();
    await mutateDatabase((db) =>
      db.planAndApplyFunding(
        {
          id: "buy-1",
          assetId: asset.id,
          accountId: account.id,
          date: Math.floor(now / DAY_MS) * DAY_MS - DAY_MS,
          quantity: "2",
          price: "700",
          currency: "PLN",
        },
        { funding: "EXTERNAL" },
        now,
      ),
    );
    renderDashboard();
    const value = await screen.findByTestId("total-net-worth-value", {}, { timeout: 10_000 });
    expect(value.textContent?.replace(/\s/g, " ")).toBe("1600,00 zł");
    expect(value.className).toContain("text-green-600");
    expect(screen.getByTestId("net-worth-liabilities-zero-icon")).toBeTruthy();
    expect(screen.getByTestId("dashboard-structure-link").getAttribute("href")).toBe(
      "/portfolio?widok=struktura",
    );
    expect(screen.getByTestId("dashboard-refresh").getAttribute("title")).toBe("Odśwież ceny");
  });
});
