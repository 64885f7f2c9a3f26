// The Polish names of asset types, shared by the forms, the positions list and the settings.
import type { PriceableAssetType } from "../../core/source";

/** Every asset type, in the order the filters list them. */
export const ASSET_TYPE_VALUES = [
  "STOCK",
  "BOND",
  "ETF",
  "CRYPTO",
  "COMMODITY",
  "REAL_ESTATE",
  "LIABILITY",
  "CASH",
] as const;

export const ASSET_TYPE_LABELS: Readonly<Record<string, string>> = Object.freeze({
  STOCK: "Akcje",
  BOND: "Obligacje",
  ETF: "ETF",
  CRYPTO: "Kryptowaluty",
  COMMODITY: "Surowce",
  REAL_ESTATE: "Nieruchomości",
  LIABILITY: "Zobowiązania",
  CASH: "Gotówka",
});

/** The priceable types as Quick Add and the price sources offer them. */
export const QUICK_ADD_TYPE_LABELS: Readonly<Record<PriceableAssetType, string>> = Object.freeze({
  STOCK: "Akcje",
  BOND: "Obligacje",
  ETF: "ETF",
  CRYPTO: "Krypto",
  COMMODITY: "Surowce",
  REAL_ESTATE: "Nieruchomości",
});
