// The Asset Hub's settings form: what the user changes, the save and where its error goes. It is
// held by the dialog's body, so a switch of tab keeps it.
import { useMemo, useReducer, useState } from "react";
import { saveAssetSettings, type AssetHubDetails, type ManagementMode } from "../core";
import { searchCatalogEntries, type CatalogEntry } from "../core/source";
import { localDateString, mutateDatabase } from "../lib/db";
import { messageOf } from "./fx";

export interface SettingsForm {
  newValue: string;
  priceDate: string;
  region: string;
  assetClass: string;
  marketType: string;
  sector: string;
  currency: string;
  ticker: string;
  type: string;
  copyFromCatalog: boolean;
  dividendPerShare: string;
  mode: ManagementMode;
  subPortfolioId: string;
}

interface SettingsState {
  form: SettingsForm | null;
  busy: boolean;
  /** The error of the save, shown under the valuation. */
  error: string | null;
  /** A refused dividend per share, shown under its field. */
  dpsError: string | null;
}

type SettingsAction =
  | { type: "change"; changes: Partial<SettingsForm> }
  | { type: "saving" }
  | { type: "failed"; dividendPerShare: boolean; message: string }
  | { type: "settled" };

function formFor(details: AssetHubDetails): SettingsForm {
  return {
    newValue:
      details.manualValuation && details.latestManualClose ? details.latestManualClose.close : "",
    priceDate: localDateString(),
    region: details.form.region,
    assetClass: details.form.assetClass,
    marketType: details.form.marketType,
    sector: details.form.sector,
    currency: details.form.currency,
    ticker: details.asset.ticker,
    type: details.asset.type,
    copyFromCatalog: false,
    dividendPerShare: details.form.dividendPerShare,
    mode: details.asset.managementMode,
    subPortfolioId: details.asset.subPortfolioId ?? "",
  };
}

function reduce(state: SettingsState, action: SettingsAction): SettingsState {
  switch (action.type) {
    case "change":
      return state.form ? { ...state, form: { ...state.form, ...action.changes } } : state;
    case "saving":
      return { ...state, busy: true, error: null, dpsError: null };
    case "failed":
      return action.dividendPerShare
        ? { ...state, dpsError: action.message }
        : { ...state, error: action.message };
    case "settled":
      return { ...state, busy: false };
  }
}

const VALUE_PATTERN = /^\d+(\.\d{1,10})?$/;

export function useAssetSettings(details: AssetHubDetails | null, subPortfolioCount: number) {
  const [state, dispatch] = useReducer(reduce, details, (shown): SettingsState => ({
    form: shown ? formFor(shown) : null,
    busy: false,
    error: null,
    dpsError: null,
  }));
  const { form } = state;
  // The value and date as the dialog opened them, so the core knows what the user changed.
  const [opened] = useState(() => ({ value: form?.newValue ?? "", date: form?.priceDate ?? "" }));

  const catalogMatch = useMemo<CatalogEntry | null>(() => {
    if (!details?.identityEditable || !form) return null;
    const typed = form.ticker.trim().toUpperCase();
    if (!typed || typed === details.asset.ticker) return null;
    try {
      return searchCatalogEntries(typed).find((e) => e.ticker.toUpperCase() === typed) ?? null;
    } catch {
      return null;
    }
  }, [details, form]);

  const set = (changes: Partial<SettingsForm>) => dispatch({ type: "change", changes });

  /** Writes the settings; `onSaved` runs only after a write that landed. */
  const save = async (onSaved: () => void) => {
    if (!details || !form) return;
    dispatch({ type: "saving" });
    try {
      await mutateDatabase(() =>
        saveAssetSettings({
          assetId: details.asset.id,
          identity: details.identityEditable ? { ticker: form.ticker, type: form.type } : null,
          newValue: form.newValue.trim(),
          priceDate: form.priceDate,
          openedValue: opened.value,
          openedDate: opened.date,
          dimensions: {
            region: form.region,
            assetClass: form.assetClass,
            marketType: form.marketType,
            sector: form.sector,
            currency: form.currency,
          },
          catalogCopy:
            form.copyFromCatalog && catalogMatch
              ? { name: catalogMatch.name, dimensions: catalogMatch.dimensions }
              : null,
          dividendPerShare: form.dividendPerShare,
          managementMode: form.mode,
          subPortfolioId: form.subPortfolioId || null,
          today: localDateString(),
          now: Date.now(),
        }),
      );
      onSaved();
    } catch (failure) {
      const field = (failure as { detail?: { field?: string } }).detail?.field;
      const dividendPerShare = field === "dividendPerShare";
      dispatch({
        type: "failed",
        dividendPerShare,
        message: messageOf(failure, dividendPerShare ? "Nieprawidłowa kwota" : "Zapis nieudany"),
      });
    } finally {
      dispatch({ type: "settled" });
    }
  };

  const valueMalformed =
    form !== null && form.newValue.trim() !== "" && !VALUE_PATTERN.test(form.newValue.trim());
  const needsSubPortfolio =
    form !== null && form.mode === "GLOBAL" && subPortfolioCount > 0 && form.subPortfolioId === "";

  return { ...state, set, save, catalogMatch, valueMalformed, needsSubPortfolio };
}

export type AssetSettings = ReturnType<typeof useAssetSettings>;
