// Asset types as the portfolio screens name them, in the order the filters list them.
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

export const ASSET_TYPE_LABELS: Record<string, string> = Object.freeze({
  STOCK: "Akcje",
  BOND: "Obligacje",
  ETF: "ETF",
  CRYPTO: "Kryptowaluty",
  COMMODITY: "Surowce",
  REAL_ESTATE: "Nieruchomości",
  LIABILITY: "Zobowiązania",
  CASH: "Gotówka",
});

export const STALE_RATE_TEXT = "Dane nieaktualne lub brak połączenia";
