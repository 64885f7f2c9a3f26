// The Polish text dictionary against its expected table, path by path, and the filling of placeholders.
import { describe, expect, it } from "vitest";
import { fillText, UI_TEXTS } from "../src/lib/texts";
import expected from "./fixtures/ui-texts.expected.json";

const PLACEHOLDERS = new Set(
  "amount account asset count currencies currency date days fee from kind month n name names noun price shown tickers ticker total year".split(
    " ",
  ),
);

/** Every text of the dictionary by its dotted path. */
function flatten(node: unknown, path: string[] = []): Record<string, unknown> {
  if (typeof node !== "object" || node === null) return { [path.join(".")]: node };
  return Object.assign(
    {},
    ...Object.entries(node).map(([key, child]) => flatten(child, [...path, key])),
  ) as Record<string, unknown>;
}

const actual = flatten(UI_TEXTS);

describe("UI_TEXTS", () => {
  it("holds exactly the expected paths and texts", () => {
    expect(actual).toEqual(expected);
  });

  it("has one language and the ten sections", () => {
    expect(Object.keys(UI_TEXTS)).toEqual(["PL"]);
    expect(Object.keys(UI_TEXTS.PL).sort()).toEqual(
      [
        "DASHBOARD",
        "PORTFOLIO",
        "QUICK_ADD",
        "FUNDING",
        "BONDS",
        "DIVIDENDS",
        "CASH_LEDGER",
        "SETTINGS",
        "ERRORS",
        "VALIDATION",
      ].sort(),
    );
  });

  it("uses only known placeholders, each at most once per text", () => {
    for (const [path, text] of Object.entries(actual)) {
      const names = [...String(text).matchAll(/\{(\w+)\}/g)].map((match) => match[1] ?? "");
      for (const name of names) expect(PLACEHOLDERS.has(name), `${path}: {${name}}`).toBe(true);
      expect(new Set(names).size, path).toBe(names.length);
    }
  });

  it("cannot be changed", () => {
    expect(() => {
      (UI_TEXTS.PL.DASHBOARD as { RETRY: string }).RETRY = "x";
    }).toThrow(TypeError);
    expect(Object.isFrozen(UI_TEXTS.PL.DASHBOARD.RETURNS.MISSING)).toBe(true);
  });
});

describe("fillText", () => {
  const T = UI_TEXTS.PL;

  it.each([
    ["a text without placeholders", T.DASHBOARD.RETRY, {}, "Spróbuj ponownie"],
    [
      "several placeholders",
      T.CASH_LEDGER.DELETE_CONFIRM,
      { kind: "Wpłata", amount: "1 000,00 zł", date: "05.03.2025" },
      "Usunąć tę operację (Wpłata, 1 000,00 zł, 05.03.2025)? Nie da się tego cofnąć.",
    ],
    ["a number", T.PORTFOLIO.VIEW.COUNT, { shown: 3, total: 12 }, "3 z 12 pozycji"],
    [
      "replacement patterns in a value, taken literally",
      T.FUNDING.AVAILABLE,
      { amount: "$& $1 $$" },
      "Dostępne: $& $1 $$",
    ],
    [
      "a value that looks like a placeholder, not filled again",
      T.BONDS.PERIOD_OF,
      { n: "{total}", total: "4" },
      "{total} z 4",
    ],
    ["a placeholder without a value, left as it is", T.BONDS.PERIOD_OF, { n: 2 }, "2 z {total}"],
  ])("fills %s", (_, template, values, result) => {
    expect(fillText(template, values)).toBe(result);
  });

  it("appends a detail to ENGINE_FAILED with exactly one blank", () => {
    expect(T.ERRORS.ENGINE_FAILED + "zła wartość").toBe("Błąd obliczeń: zła wartość");
  });

  it("appends the estimate to the inflation note without a blank before the comma", () => {
    const note =
      fillText(T.DASHBOARD.CONTRIBUTIONS.CPI_NOTE, { month: "03.2025" }) +
      T.DASHBOARD.CONTRIBUTIONS.CPI_ESTIMATE;
    expect(note).toBe("inflacja wg danych do 03.2025, dalej szacunek");
  });
});
