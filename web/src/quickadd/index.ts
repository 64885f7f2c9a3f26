// Quick Add: the form that records a new holding, for the pages that host it.
export { MANUAL_ASSET_TYPES, MANUAL_ENTRY_CURRENCIES } from "./ManualTab";
export { MANUAL_TICKER_CURRENCIES } from "./MarketTab";
export { QuickAddForm, type QuickAddFormProps } from "./QuickAddForm";
export { QUICK_ADD_TYPE_LABELS } from "../lib/format/asset-labels";
export {
  QuickAddFieldError,
  listingCurrencyOf,
  noSheetPriceMessage,
  resolveManualRate,
  resolvePastPurchase,
  resolveTodayPurchase,
} from "./resolve-price";
