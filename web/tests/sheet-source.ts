// The published-sheet source the page tests save; nothing is fetched from its address.
import type { PriceSourceInput } from "../src/core/sources";

/** A sheet source named `name` that prices `assetTypes`. */
export function sheetSourceInput(name: string, assetTypes: string[]): PriceSourceInput {
  return {
    name,
    kind: "sheet",
    urlTemplate: "https://docs.google.com/spreadsheets/d/e/K1/pub?gid=0&single=true&output=csv",
    mapping: {
      priceColumn: "Cena",
      tickerColumn: "Ticker",
      currencyColumn: "Waluta",
      delimiter: ",",
      hasHeader: true,
      sheet: { key: "K1", roles: { ceny: "0" }, version: 1 },
    },
    decimalSeparator: ",",
    assetTypes,
  };
}
