// Money on the page: decimal text from the core formatted for "pl-PL", digits kept exactly.
import { describe, expect, it } from "vitest";
import { formatMoney } from "../src/lib/format/money";

const nbsp = "\u00a0";

describe("formatMoney", () => {
  it.each([
    ["0", "PLN", `0,00${nbsp}zł`],
    ["1234.5", "PLN", `1234,50${nbsp}zł`],
    ["12345.678", "PLN", `12${nbsp}345,68${nbsp}zł`],
    ["-1234567.891", "PLN", `-1${nbsp}234${nbsp}567,89${nbsp}zł`],
    ["1234.5", "EUR", `1234,50${nbsp}€`],
    ["1234.5", "USD", `1234,50${nbsp}USD`],
    ["1234.5", "GBP", `1234,50${nbsp}GBP`],
    ["1234.5", "CHF", `1234,50${nbsp}CHF`],
    ["1234.5", "JPY", `1234,50${nbsp}JPY`],
    ["1234.5", "CAD", `1234,50${nbsp}CAD`],
    // Half away from zero on the decimal value.
    ["1.005", "PLN", `1,01${nbsp}zł`],
    ["8.345", "PLN", `8,35${nbsp}zł`],
    ["-2.005", "PLN", `-2,01${nbsp}zł`],
    ["-0.004", "PLN", `-0,00${nbsp}zł`],
    ["1e-7", "PLN", `0,00${nbsp}zł`],
    // Beyond a double's 17 digits every digit still counts.
    [
      "12345678901234567890.125",
      "PLN",
      `12${nbsp}345${nbsp}678${nbsp}901${nbsp}234${nbsp}567${nbsp}890,13${nbsp}zł`,
    ],
  ])("formats %s %s as %s", (amount, currency, expected) => {
    expect(formatMoney(amount, currency)).toBe(expected);
  });

  it("refuses a code that is not a currency", () => {
    expect(() => formatMoney("1", "ZŁOTY")).toThrow(RangeError);
  });
});
