// The published-sheet source that tests and the end-to-end hooks save; nothing is fetched from
// its address.
import type { PriceSourceInput } from "../core/source";
import { HOSTS } from "../lib/hosts";

/** A sheet source named `name` that prices `assetTypes`, on the document host this build allows. */
export function sheetSourceInput(name: string, assetTypes: string[]): PriceSourceInput {
  return {
    name,
    kind: "sheet",
    urlTemplate: `https://${HOSTS.sheetsDocumentHost}/spreadsheets/d/e/K1/pub?gid=0&single=true&output=csv`,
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
