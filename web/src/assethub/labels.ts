// Labels of the Asset Hub's selects: the priceable types and the classification codes.
export { QUICK_ADD_TYPE_LABELS } from "../lib/format/asset-labels";

export const REGION_LABELS: Record<string, string> = {
  PL: "Polska",
  EU: "UE",
  EUROPE: "Europa",
  NORTH_AMERICA: "Ameryka Północna",
  ASIA: "Azja",
  GLOBAL: "Globalnie",
};

export const ASSET_CLASS_LABELS: Record<string, string> = {
  EQUITY: "Akcje",
  FIXED_INCOME: "Obligacje",
  COMMODITIES: "Surowce",
  REAL_ESTATE: "Nieruchomości",
  CASH: "Rynek pieniężny/gotówka",
  MIXED: "Mieszane",
  CRYPTO: "Kryptowaluty",
};

export const MARKET_TYPE_LABELS: Record<string, string> = {
  DEVELOPED: "Rozwinięte",
  EMERGING: "Wschodzące",
  MIXED: "Rozwinięte i wschodzące",
};

export const SECTOR_SUGGESTIONS = [
  "Szeroki rynek",
  "Technologia",
  "Dywidendy",
  "Małe spółki",
  "Równe wagi",
  "Obronność",
  "Skarbowe",
  "Korporacyjne",
  "Wysoka rentowność",
  "Finanse",
  "Ochrona zdrowia",
  "Energetyka",
  "Konsumpcja",
];

export const CURRENCY_OPTIONS = ["PLN", "USD", "EUR", "GBP", "CHF", "JPY", "CAD"];
