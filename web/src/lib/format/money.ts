// Amounts as the page shows them: the core's decimal text and a currency code, in Polish layout.

const formatters = new Map<string, Intl.NumberFormat>();

function formatterFor(currency: string): Intl.NumberFormat {
  let formatter = formatters.get(currency);
  if (!formatter) {
    formatter = new Intl.NumberFormat("pl-PL", {
      style: "currency",
      currency,
      minimumFractionDigits: 2,
      maximumFractionDigits: 2,
      roundingMode: "halfExpand",
    });
    formatters.set(currency, formatter);
  }
  return formatter;
}

/**
 * Formats a decimal-text amount ("1234.5", "-0.004") in a three-letter currency: "1234,50 zł",
 * "12 345,68 zł" (no-break spaces), "1234,50 €", "1234,50 USD". The text goes to Intl as text, so
 * no digit is lost to a binary number and 2.005 rounds to 2,01 as the decimal value says.
 */
export function formatMoney(amount: string, currency: string): string {
  return formatterFor(currency).format(amount as Intl.StringNumericLiteral);
}
