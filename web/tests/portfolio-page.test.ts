// The portfolio page's helpers (dates, payouts, cash rows, the ledger address) and
// the stored view's debounced save.
import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { CashBalance } from "../src/core";
import {
  cashLedgerUrl,
  formatDateShortPl,
  formatQuantity,
  hasCashRateWarning,
  payoutCountLabel,
  visibleCashRows,
} from "../src/portfolio/helpers";
import * as store from "../src/lib/settings/store";
import { PORTFOLIO_VIEW_SAVE_MS, usePortfolioView } from "../src/portfolio/use-portfolio-view";

describe("portfolio helpers", () => {
  it.each([
    [1, "1 wypłata"],
    [3, "3 wypłaty"],
    [5, "5 wypłat"],
    [12, "12 wypłat"],
    [22, "22 wypłaty"],
    [112, "112 wypłat"],
    [0, "0 wypłat"],
  ])("payoutCountLabel(%i) → %s", (n, text) => {
    expect(payoutCountLabel(n)).toBe(text);
  });

  it.each([
    ["2025-03-07", "7.03.2025"],
    ["2024-12-31", "31.12.2024"],
    ["nie data", "nie data"],
  ])("formatDateShortPl(%s) → %s", (date, text) => {
    expect(formatDateShortPl(date)).toBe(text);
  });

  it("shows quantities with at most six decimals, from the decimal text", () => {
    expect(formatQuantity("12345.1234567").replace(/\s/g, " ")).toBe("12 345,123457");
    expect(formatQuantity("-2")).toBe("-2");
  });

  it("builds the cash ledger address with the account id encoded", () => {
    expect(cashLedgerUrl(null)).toBe("/portfolio/gotowka");
    expect(cashLedgerUrl("a b&c")).toBe("/portfolio/gotowka?account=a%20b%26c");
  });

  const row = (
    id: string,
    type: string,
    amount: string,
    currency = "PLN",
    inBase: string | null = amount,
  ): CashBalance => ({
    account: { id, name: id, institution: "", type, currency, subPortfolioId: null } as never,
    balance: { amount, currency },
    currency,
    balanceInBase: inBase === null ? null : { amount: inBase, currency: "PLN" },
    lastMovementDate: null,
  });

  it("shows cash accounts always and other accounts only with a balance", () => {
    const rows = [
      row("cash", "CASH", "0"),
      row("empty", "REGULAR", "0"),
      row("negzero", "REGULAR", "-0.00"),
      row("owing", "IKE", "-5"),
    ];
    expect(visibleCashRows(rows).map((r) => r.account.id)).toEqual(["cash", "owing"]);
  });

  it.each([
    ["a PLN row", [row("a", "CASH", "5")], false],
    ["a foreign row with a fresh rate", [row("a", "CASH", "5", "USD", "20")], false],
    ["a foreign row with a stale rate", [row("a", "CASH", "5", "EUR", "21")], true],
    ["a row without a base value", [row("a", "CASH", "5", "GBP", null)], true],
  ])("cash rate warning for %s", (_, rows, warned) => {
    expect(hasCashRateWarning(rows, new Set(["EUR"]))).toBe(warned);
  });
});

describe("usePortfolioView", () => {
  let saved: store.PortfolioView[];

  beforeEach(() => {
    vi.useFakeTimers();
    saved = [];
    vi.spyOn(store, "getPortfolioView").mockReturnValue(store.DEFAULT_PORTFOLIO_VIEW);
    vi.spyOn(store, "savePortfolioView").mockImplementation((view) => {
      saved.push(view);
      return Promise.resolve();
    });
  });

  afterEach(() => {
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  it("stores only the last of quick changes, 500 ms after it", () => {
    const hook = renderHook(() => usePortfolioView());
    for (const sort of ["name", "type", "pnl-asc"] as const) {
      act(() => hook.result.current[1]({ ...hook.result.current[0], sort }));
      act(() => vi.advanceTimersByTime(200));
    }
    expect(hook.result.current[0].sort).toBe("pnl-asc");
    expect(saved).toEqual([]);
    act(() => vi.advanceTimersByTime(PORTFOLIO_VIEW_SAVE_MS));
    expect(saved.map((view) => view.sort)).toEqual(["pnl-asc"]);
  });

  it("stores a pending change at once when the screen goes away", () => {
    const hook = renderHook(() => usePortfolioView());
    act(() => hook.result.current[1]({ ...hook.result.current[0], warningsOnly: true }));
    hook.unmount();
    expect(saved.map((view) => view.warningsOnly)).toEqual([true]);
  });

  it("falls back to the default view when the stored one cannot be read", () => {
    vi.spyOn(store, "getPortfolioView").mockImplementation(() => {
      throw new Error("no database");
    });
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const hook = renderHook(() => usePortfolioView());
    expect(hook.result.current[0]).toEqual(store.DEFAULT_PORTFOLIO_VIEW);
    expect(errors.mock.calls[0]?.[0]).toBe("Failed to read the Portfel view:");
  });
});
