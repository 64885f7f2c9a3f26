// The fixed texts of the price source settings: labels of types, intervals and sheet columns,
// the move notice, the sourceless count and the origin label of a shown price.
import type { CatalogField, MovedType, PriceableAssetType } from "../../core/source";
import { formatDatePl } from "../../lib/format/dates";
import { polishPlural } from "../../lib/format/plural";
import { QUICK_ADD_TYPE_LABELS } from "../../lib/format/asset-labels";

export { QUICK_ADD_TYPE_LABELS };

export const REFRESH_INTERVAL_LABELS: Readonly<Record<number, string>> = Object.freeze({
  15: "15 minut",
  60: "1 godzina",
  1440: "1 dzień",
});

export type PriceColumnField = "ticker" | "price" | "currency" | "date";

export const PRICE_COLUMN_FIELDS: readonly PriceColumnField[] = Object.freeze([
  "ticker",
  "price",
  "currency",
  "date",
]);

export const PRICE_COLUMN_HEADERS: Readonly<Record<PriceColumnField, string>> = Object.freeze({
  ticker: "Ticker",
  price: "Cena",
  currency: "Waluta",
  date: "Data",
});

export const CATALOG_COLUMN_HEADERS: Readonly<Record<CatalogField, string>> = Object.freeze({
  ticker: "Ticker",
  googleTicker: "Ticker Google",
  isin: "ISIN",
  name: "Nazwa",
  type: "Typ",
  listingCurrency: "Waluta notowania",
  assetClass: "Klasa aktywów",
  region: "Region",
  marketType: "Typ rynku",
  theme: "Temat",
  exposureCurrency: "Waluta ekspozycji",
});

/** The most active price rows a sheet may have. */
export const SHEET_ACTIVE_ROW_LIMIT = 500;

export function typeLabel(type: string): string {
  return QUICK_ADD_TYPE_LABELS[type as PriceableAssetType] ?? type;
}

/** "ETF — przeniesiono z: Arkusz Kwintara; Akcje — przeniesiono z: …", or "" when nothing moved. */
export function moveNoticeText(moved: readonly MovedType[]): string {
  return moved.map((item) => `${typeLabel(item.type)} — przeniesiono z: ${item.from}`).join("; ");
}

export function sourcelessCountText(count: number): string {
  return polishPlural(
    count,
    "1 posiadany instrument nie ma źródła cen",
    `${count} posiadane instrumenty nie mają źródła cen`,
    `${count} posiadanych instrumentów nie ma źródła cen`,
  );
}

const HISTORY_ORIGINS: ReadonlyMap<string, string> = new Map([
  ["history:import", "Import CSV"],
  ["history:sheet", "Arkusz (historia)"],
  ["history:sync", "Pobrana historia"],
  ["history:forward", "Arkusz"],
]);

/**
 * Where a shown price came from: a manual price, an own source by its current name (null once
 * the source is deleted) or a kind of history; null for bonds, no tag and unknown tags.
 */
export function priceOriginLabel(
  tag: string | null | undefined,
  date: string | null | undefined,
  sources: readonly { id: string; name: string }[],
): string | null {
  if (!tag || tag === "bond") return null;
  if (tag === "manual") return date ? `cena ręczna z ${formatDatePl(date)}` : "cena ręczna";
  let label: string | null = null;
  if (tag.startsWith("own:")) {
    const id = tag.slice(4);
    label = sources.find((source) => source.id === id)?.name ?? null;
  } else {
    label = HISTORY_ORIGINS.get(tag) ?? null;
  }
  return label !== null && date ? `${label}, ${formatDatePl(date)}` : label;
}
