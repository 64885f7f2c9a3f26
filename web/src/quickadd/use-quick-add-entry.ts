// What Quick Add holds while the user types: both tabs' fields, the funding choice and the
// shortfall found for the entry as it was when last submitted.
import { useReducer } from "react";
import type { MoneyAmount, QuickAddMode } from "../core";
import { localDateString } from "../lib/db";

export interface QuickAddEntry {
  mode: QuickAddMode;
  account: string;
  subPortfolio: string;
  ticker: string;
  quantity: string;
  purchaseDate: string;
  price: string;
  manualTickerOpen: boolean;
  manualTickerType: string;
  manualTickerCurrency: string;
  copyClassification: boolean;
  manualName: string;
  manualType: string;
  manualValue: string;
  manualCurrency: string;
  external: boolean;
  shortfall: MoneyAmount | null;
}

export type QuickAddAction =
  /** A change of the entry, which drops a shortfall found for the previous one. */
  | { type: "change"; changes: Partial<Omit<QuickAddEntry, "shortfall">> }
  /** A change that leaves the shortfall as it is. */
  | { type: "keep"; changes: Partial<Omit<QuickAddEntry, "shortfall">> }
  | { type: "shortfall"; shortfall: MoneyAmount }
  /** After a write: a fresh entry on the same tab and account. */
  | { type: "reset" };

function freshFields() {
  return {
    subPortfolio: "",
    ticker: "",
    quantity: "1",
    purchaseDate: localDateString(),
    price: "",
    manualTickerOpen: false,
    manualTickerType: "",
    manualTickerCurrency: "",
    copyClassification: true,
    manualName: "",
    manualType: "",
    manualValue: "",
    manualCurrency: "PLN",
    external: true,
    shortfall: null,
  };
}

function reduce(entry: QuickAddEntry, action: QuickAddAction): QuickAddEntry {
  switch (action.type) {
    case "change":
      return { ...entry, ...action.changes, shortfall: null };
    case "keep":
      return { ...entry, ...action.changes };
    case "shortfall":
      return { ...entry, shortfall: action.shortfall };
    case "reset":
      return { ...entry, ...freshFields() };
  }
}

export function useQuickAddEntry(defaultSubPortfolioId: string | null | undefined) {
  return useReducer(reduce, defaultSubPortfolioId, (subPortfolio): QuickAddEntry => ({
    ...freshFields(),
    mode: "MARKET",
    account: "",
    subPortfolio: subPortfolio ?? "",
  }));
}

export type QuickAddDispatch = ReturnType<typeof useQuickAddEntry>[1];
