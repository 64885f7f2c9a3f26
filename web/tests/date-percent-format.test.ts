// Dates and percentages on the page: the Polish numeric date and the signed percent form.
import { describe, expect, it } from "vitest";
import { formatDatePl } from "../src/lib/format/dates";
import { formatPercent } from "../src/lib/format/percent";

describe("formatDatePl", () => {
  it.each([
    ["2025-03-07", "07.03.2025"],
    ["2024-12-31", "31.12.2024"],
    ["", ""],
    ["nie data", "nie data"],
  ])("%s → %s", (date, shown) => {
    expect(formatDatePl(date)).toBe(shown);
  });
});

describe("formatPercent", () => {
  it.each([
    [0.1234, {}, "+12,34%"],
    [-0.05, {}, "-5,00%"],
    [0, {}, "0,00%"],
    [0.0525, { signed: false }, "5,25%"],
    [0.123456, { digits: 1 }, "+12,3%"],
  ] as const)("%s %o → %s", (fraction, options, shown) => {
    expect(formatPercent(fraction, options).replace(/\u00a0/g, "")).toBe(shown);
  });
});
