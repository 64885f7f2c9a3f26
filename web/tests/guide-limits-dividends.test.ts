// The start guide, the limit card and the dividend texts: Polish plurals, the local midnight
// under the Polish time zone, and the guide's decision over the real core module.
import { act, render, renderHook, screen, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { MemoryRouter } from "react-router";
import { afterAll, describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { useDividendReport } from "../src/dividends/use-dividend-report";
import { NextStepsCard } from "../src/guide/GuideCards";
import { localMidnight, writeGuideSetting } from "../src/guide/start-guide";
import { mutateDatabase } from "../src/lib/db";
import { polishPluralForm } from "../src/lib/format/plural";
import { RetirementLimitsCard } from "../src/limits/RetirementLimitsCard";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const savedZone = process.env.TZ;
process.env.TZ = "Europe/Warsaw";
afterAll(() => {
  process.env.TZ = savedZone;
});

describe("Polish plural forms", () => {
  it.each([
    [1, "one"],
    [2, "few"],
    [4, "few"],
    [5, "many"],
    [12, "many"],
    [14, "many"],
    [21, "many"],
    [22, "few"],
    [24, "few"],
    [25, "many"],
    [112, "many"],
    [0, "many"],
  ])("%i takes the %s form", (count, form) => {
    expect(polishPluralForm(count)).toBe(form);
  });

  it.each([
    [1, "1 aktywo bez ceny"],
    [3, "3 aktywa bez ceny"],
    [13, "13 aktywów bez ceny"],
    [23, "23 aktywa bez ceny"],
    [25, "25 aktywów bez ceny"],
  ])("the unpriced line for %i reads %s", (count, text) => {
    const { unmount } = render(
      createElement(
        MemoryRouter,
        null,
        createElement(NextStepsCard, { items: [{ id: "unpriced", count }], onHide: vi.fn() }),
      ),
    );
    expect(screen.getByTestId("next-steps-unpriced").textContent).toBe(
      `${text} — podłącz źródło cen albo wpisz cenę ręcznie w edycji aktywa.`,
    );
    unmount();
  });
});

describe("localMidnight", () => {
  it("starts the Polish day, in summer and in winter", () => {
    expect(new Date(localMidnight(new Date("2025-06-15T10:00:00Z"))).toISOString()).toBe(
      "2025-06-14T22:00:00.000Z",
    );
    expect(new Date(localMidnight(new Date("2025-01-15T23:30:00Z"))).toISOString()).toBe(
      "2025-01-15T23:00:00.000Z",
    );
  });
});

describe("RetirementLimitsCard", () => {
  const status: core.RetirementLimitStatus = {
    accountId: "ike",
    kind: "IKE",
    year: 2025,
    limit: { amount: "26019", currency: "PLN" },
    limitYear: 2025,
    contributed: { amount: "26019.01", currency: "PLN" },
    remaining: { amount: "0", currency: "PLN" },
    overBy: { amount: "0.01", currency: "PLN" },
    state: "exceeded",
    ignoredForeignDeposits: 2,
    progress: "100",
  };

  it("shows the account, the amounts, the exceeded line and the skipped deposits", () => {
    render(
      createElement(RetirementLimitsCard, {
        statuses: [status, { ...status, accountId: "gone", state: "stale", limitYear: 2024 }],
        accounts: [{ id: "ike", name: "Moje IKE" } as core.Account],
        loading: false,
        loadError: null,
      }),
    );
    const card = screen.getByTestId("retirement-limits-card");
    expect(card.querySelector("h3")?.textContent).toBe("Limity IKE/IKZE 2025");
    expect(screen.getByTestId("limit-contributed-ike").textContent).toMatch(
      /^wpłacono 26\s019,01\szł z 26\s019,00\szł$/,
    );
    expect(screen.getByTestId("limit-state-ike").textContent).toMatch(/^przekroczono o 0,01\szł$/);
    expect(card.textContent).toContain("Pominięte wpłaty w walucie innej niż PLN: 2");
    expect(screen.getByTestId("limit-status-gone").getAttribute("aria-label")).toBe(
      "Limit IKE — gone",
    );
    expect(screen.getByTestId("limit-state-gone").textContent).toBe(
      "Limit z 2024 — zaktualizuj w Ustawieniach",
    );
  });

  it("shows only the load error when the read failed", () => {
    render(
      createElement(RetirementLimitsCard, {
        statuses: [status],
        accounts: [],
        loading: false,
        loadError: "zepsute",
      }),
    );
    expect(screen.getByTestId("retirement-limits-load-error").textContent).toBe(
      "Nie udało się wczytać limitów: zepsute",
    );
  });
});

describe.skipIf(!realModuleBuilt)("the guide over the real database", () => {
  useRealDatabase();

  it("keeps the dates step for a purchase dated today and drops it for yesterday", async () => {
    const now = new Date("2025-06-15T10:00:00Z"); // 12:00 in Warsaw
    expect(core.decideGuide(localMidnight(now)).decision.card).toBe("start");
    const account = core.listAccounts()[0];
    if (!account) throw new Error("Expected the default account");
    // A day typed in a form is stored as UTC midnight of that calendar date.
    const purchase = (id: string, date: number) =>
      mutateDatabase(() =>
        core.planAndApplyFunding(
          {
            id,
            assetId: "x",
            accountId: account.id,
            date,
            quantity: "1",
            price: "1",
            currency: "PLN",
          },
          { funding: "EXTERNAL" },
          now.getTime(),
          { id: "x", type: "STOCK" },
        ),
      );
    await purchase("today", Date.UTC(2025, 5, 15));
    const ids = () => {
      const decision = core.decideGuide(localMidnight(now)).decision;
      return decision.card === "next" ? decision.items.map((item) => item.id) : [];
    };
    expect(ids()).toContain("purchaseDates");
    await purchase("yesterday", Date.UTC(2025, 5, 14));
    expect(ids()).not.toContain("purchaseDates");

    await writeGuideSetting("guide_hidden_at", now.getTime());
    expect(core.decideGuide(localMidnight(now)).decision.card).toBeNull();
  });
});

describe.skipIf(!realModuleBuilt)("useDividendReport", () => {
  useRealDatabase();

  async function bookDividend(amount: string) {
    const account = core.listAccounts()[0];
    const asset = core.findAssetByTicker("AAPL");
    if (!account || !asset) throw new Error("Expected the default account and AAPL");
    await mutateDatabase((db) =>
      db.insertDividend(
        {
          assetId: asset.id,
          accountId: account.id,
          date: Date.now() - 86_400_000,
          amount,
          currency: "PLN",
          fxRate: "1",
        },
        Date.now(),
      ),
    );
  }

  it("recomputes 500 ms after a change, not before", async () => {
    const { result } = renderHook(() => useDividendReport(null));
    await waitFor(() => expect(result.current.report).not.toBeNull());
    expect(result.current.report?.payments).toEqual([]);

    await act(() => bookDividend("12.5"));
    await new Promise((resolve) => setTimeout(resolve, 300));
    expect(result.current.report?.payments).toEqual([]);
    await waitFor(() => expect(result.current.report?.payments).toHaveLength(1), {
      timeout: 1000,
    });
    expect(result.current.report?.totals.last12m).toEqual({ amount: "12.5", currency: "PLN" });
  });

  it("clears the report at once when the scope changes and keeps the new scope's result", async () => {
    await bookDividend("7");
    const { result, rerender } = renderHook(({ scope }) => useDividendReport(scope), {
      initialProps: { scope: null as string | null },
    });
    await waitFor(() => expect(result.current.report?.payments).toHaveLength(1));
    rerender({ scope: "elsewhere" });
    expect(result.current.report).toBeNull();
    expect(result.current.loading).toBe(true);
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.report?.payments).toEqual([]);
  });
});
