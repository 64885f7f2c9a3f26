// Asset types as the portfolio screens name them, in the order the filters list them.
export { ASSET_TYPE_LABELS, ASSET_TYPE_VALUES } from "../lib/format/asset-labels";

export const STALE_RATE_TEXT = "Dane nieaktualne lub brak połączenia";
