// Where the dashboard's links lead, and the one-line text of a source's refresh outcome.
import { UI_TEXTS } from "../lib/texts";
import { PORTFOLIO_PARAM } from "../lib/accounts/use-portfolio-selection";
import { formatShortTime } from "../market/price-status-texts";
import type { RefreshOutcome } from "../market/price-status";

const T = UI_TEXTS.PL.DASHBOARD;

export const ADD_ASSET_URL = "/portfolio?dodaj=aktywa";
export const CASH_CARD_URL = "/portfolio#gotowka";

/** The structure view of the portfolio, of one sub-portfolio when an id is given. */
export function structureUrl(subPortfolioId: string | null): string {
  const params = new URLSearchParams({ widok: "struktura" });
  if (subPortfolioId) params.set(PORTFOLIO_PARAM, subPortfolioId);
  return `/portfolio?${params.toString()}`;
}

/** "Arkusz: pobrano", "Arkusz: ceny aktualne", "Arkusz: brak połączenia, następna próba o 14:05". */
export function refreshOutcomeText(result: RefreshOutcome): string {
  if (result.outcome !== "failed") {
    return `${result.name}: ${result.outcome === "fetched" ? T.REFRESH_FETCHED : T.REFRESH_UNCHANGED}`;
  }
  const what = result.network ? T.REFRESH_OFFLINE : T.REFRESH_FAILED;
  return `${result.name}: ${what}, ${T.REFRESH_NEXT_AT} ${formatShortTime(result.nextAttemptAt)}`;
}
