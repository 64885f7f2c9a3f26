// The price source settings: the origin label of a shown price, the sourceless count and move
// notice texts, and the dialog's form conversions against the real core's checks.
import { cleanup, render, screen } from "@testing-library/react";
import { createElement } from "react";
import { afterEach, describe, expect, it } from "vitest";
import {
  checkPriceSource,
  inspectPricesTab,
  listPriceSources,
  savePriceSource,
} from "../src/core/source";
import {
  emptyForm,
  formFromSource,
  formToSourceInput,
  sheetDefaultForm,
  sheetFormState,
  sheetSourceInput,
  type PriceSourceForm,
} from "../src/settings/price-sources/form";
import {
  moveNoticeText,
  priceOriginLabel,
  sourcelessCountText,
} from "../src/settings/price-sources/labels";
import { csvColumnProblem } from "../src/settings/price-sources/column-check";
import { sourceHost } from "../src/settings/price-sources/PriceSourcesSection";
import { rememberHead } from "../src/sources/tab-heads";
import { HistoryFileHelp } from "../src/market/HistoryImportDialog";
import {
  configuredAddress,
  HISTORY_WIZARD_COPY_URL,
  PRICE_SHEET_TEMPLATE_COPY_URL,
} from "../src/lib/hosts";
import { SheetHelp } from "../src/settings/price-sources/SheetSourceForm";
import { Dialog, DialogContent, DialogTitle } from "../src/ui";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const SOURCES = [
  { id: "s1", name: "Arkusz Kwintara" },
  { id: "s2", name: "Mój CSV" },
];

describe("priceOriginLabel", () => {
  it.each([
    [null, null, null],
    ["bond", "2024-06-28", null],
    ["manual", "2024-06-28", "cena ręczna z 28.06.2024"],
    ["manual", null, "cena ręczna"],
    ["own:s2", null, "Mój CSV"],
    ["own:s1", "2024-06-28", "Arkusz Kwintara, 28.06.2024"],
    // A source deleted since the price was stored has no name to show.
    ["own:deleted", "2024-06-28", null],
    ["own:", null, null],
    ["history:import", "2024-05-31", "Import CSV, 31.05.2024"],
    ["history:sheet", null, "Arkusz (historia)"],
    ["history:sync", null, "Pobrana historia"],
    ["history:forward", "2024-06-27", "Arkusz, 27.06.2024"],
    ["history:constructor", null, null],
    ["nbp", "2024-06-28", null],
  ] as const)("%s at %s → %s", (tag, date, label) => {
    expect(priceOriginLabel(tag, date, SOURCES)).toBe(label);
  });
});

describe("settings texts", () => {
  it.each([
    [1, "1 posiadany instrument nie ma źródła cen"],
    [2, "2 posiadane instrumenty nie mają źródła cen"],
    [5, "5 posiadanych instrumentów nie ma źródła cen"],
    [12, "12 posiadanych instrumentów nie ma źródła cen"],
    [22, "22 posiadane instrumenty nie mają źródła cen"],
    [112, "112 posiadanych instrumentów nie ma źródła cen"],
  ])("sourceless count %i", (count, text) => {
    expect(sourcelessCountText(count)).toBe(text);
  });

  it("names each moved type by its label and the source it left", () => {
    expect(moveNoticeText([])).toBe("");
    expect(
      moveNoticeText([
        { type: "ETF", from: "Arkusz Kwintara" },
        { type: "STOCK", from: "Arkusz Kwintara" },
      ]),
    ).toBe("ETF — przeniesiono z: Arkusz Kwintara; Akcje — przeniesiono z: Arkusz Kwintara");
  });

  it.each([
    ["https://docs.google.com/spreadsheets/d/e/K/pub?output=csv", "docs.google.com"],
    ["https://{KEY}.example.org/q/{TICKER}", "x.example.org"],
    ["nie adres", "nie adres"],
  ])("host of %s", (template, host) => {
    expect(sourceHost(template)).toBe(host);
  });
});

describe("template links", () => {
  const COPY = "https://docs.google.com/spreadsheets/d/szablon/copy";
  afterEach(cleanup);

  it.each([
    [undefined, null],
    ["", null],
    ["   ", null],
    ["nie adres", null],
    ["http://docs.google.com/spreadsheets/d/szablon/copy", null],
    ["javascript:alert(1)", null],
    [` ${COPY} `, COPY],
  ])("the configured value %o gives %o", (value, address) => {
    expect(configuredAddress(value)).toBe(address);
  });

  it("ships no template address: neither link is offered", () => {
    expect(PRICE_SHEET_TEMPLATE_COPY_URL).toBeNull();
    expect(HISTORY_WIZARD_COPY_URL).toBeNull();
  });

  it("explains the sheet's layout instead of a copy link while none is configured", () => {
    render(createElement(SheetHelp, { templateUrl: null }));
    expect(screen.queryByTestId("sheet-template-copy-link")).toBeNull();
    const layout = screen.getByTestId("sheet-layout-help").textContent;
    expect(layout).toContain("„#kwintar:spis:v1”");
    expect(layout).toContain("„#kwintar:ceny:v1”, kolumny „Ticker”, „Cena”, „Waluta”, „Data”");
    cleanup();

    render(createElement(SheetHelp, { templateUrl: COPY }));
    expect(screen.getByTestId("sheet-template-copy-link").getAttribute("href")).toBe(COPY);
    expect(screen.queryByTestId("sheet-layout-help")).toBeNull();
  });

  it.each([
    [null, 0, 1],
    [COPY, 1, 0],
  ])("the history import with the wizard %o", (wizardUrl, links, layouts) => {
    render(
      createElement(
        Dialog,
        { open: true },
        createElement(
          DialogContent,
          null,
          createElement(DialogTitle, null, "Import historii cen"),
          createElement(HistoryFileHelp, { wizardUrl }),
        ),
      ),
    );
    expect(screen.queryAllByTestId("history-wizard-copy-link")).toHaveLength(links);
    expect(screen.queryAllByTestId("history-layout-help")).toHaveLength(layouts);
  });
});

const NOW = 1_765_000_000_000;
const URL_CSV = "https://docs.google.com/spreadsheets/d/e/K2/pub?gid=5&single=true&output=csv";

function csvForm(changes: Partial<PriceSourceForm>): PriceSourceForm {
  return {
    ...emptyForm(),
    name: "Mój CSV",
    urlTemplate: URL_CSV,
    tickerColumn: "Ticker",
    priceColumn: "Cena",
    dateColumn: "Data",
    decimalSeparator: ",",
    assetTypes: ["CRYPTO"],
    ...changes,
  };
}

describe.skipIf(!realModuleBuilt)("price source form against the core", () => {
  useRealDatabase();

  // Each form, and what differs once it is read back: the core normalises and drops what the
  // chosen currency mode does not use.
  it.each<[string, PriceSourceForm, Partial<PriceSourceForm>]>([
    [
      "fixed currency with a factor",
      csvForm({ currency: "gbp", factor: "0,010" }),
      { currency: "GBP", factor: "0.01" },
    ],
    [
      "currency read from a column, ticker map kept",
      csvForm({
        currencyMode: "field",
        currencyColumn: "Waluta",
        currency: "EUR",
        factor: "5",
        tickerMap: [{ ticker: "BTC", sourceTicker: "BTC-USD" }],
      }),
      { currency: "", factor: "1" },
    ],
    [
      "JSON paths",
      csvForm({
        kind: "json",
        tickerColumn: "",
        priceColumn: "",
        dateColumn: "",
        rowsPath: "$.prices[*]",
        datePath: "$.date",
        pricePath: "$.close",
        tickerPath: "$.symbol",
        currency: "USD",
        decimalSeparator: ".",
      }),
      {},
    ],
  ])("a custom form (%s) is stored and reads back as the same form", (_, form, changes) => {
    const { id } = savePriceSource(formToSourceInput(form, null), null, NOW);
    const stored = listPriceSources().find((source) => source.id === id);
    if (!stored) throw new Error("the saved source is missing");
    expect(formFromSource(stored)).toEqual({ ...form, ...changes });
  });

  it("reports what the core refuses, field by field", () => {
    const check = checkPriceSource(formToSourceInput(csvForm({ name: " ", currency: "" }), null));
    expect(check).toMatchObject({ ok: false, error: "Podaj nazwę" });
    expect(checkPriceSource(formToSourceInput(csvForm({ currency: "" }), null))).toMatchObject({
      ok: false,
      error: "Podaj walutę cen lub pole z walutą",
    });
  });

  it("builds a sheet source from the defaults that the core accepts and the dialog reopens", () => {
    const sheet = sheetFormState(null);
    const input = sheetSourceInput({
      form: sheetDefaultForm(),
      sheet,
      urlTemplate: "https://docs.google.com/spreadsheets/d/e/K1/pub?gid=11&single=true&output=csv",
      descriptor: { key: "K1", roles: { ceny: "11", katalog: "12" }, version: 1 },
      decimalSeparator: ",",
      activeRows: 2,
    });
    const { id } = savePriceSource(input, null, NOW);
    const stored = listPriceSources().find((source) => source.id === id);
    if (!stored) throw new Error("the saved source is missing");
    expect(stored).toMatchObject({ name: "Arkusz Kwintara", assetTypes: ["ETF"], activeRows: 2 });
    expect(sheetFormState(stored)).toEqual({
      ...sheet,
      link: "https://docs.google.com/spreadsheets/d/e/K1/pub?output=csv",
    });
  });

  it("checks column names against a remembered header without any rows", () => {
    const head = "#kwintar:ceny:v1,,,\r\nTicker,Cena,Waluta,Data";
    const args = { key: "K1", gid: "11", text: head, heldTickers: [], today: "2024-06-28" };
    expect(
      inspectPricesTab({
        ...args,
        columns: { ticker: "Ticker", price: "Cena", currency: "Waluta", date: "Data" },
      }),
    ).toMatchObject({ rows: 0, active: 0 });
    expect(() =>
      inspectPricesTab({
        ...args,
        columns: { ticker: "Ticker", price: "Kurs", currency: "Waluta", date: "Data" },
      }),
    ).toThrow("Nie znaleziono kolumny „Kurs” w nagłówku");
  });

  it.each([
    ["a typo in a column", { priceColumn: "Kurs" }, "Nie znaleziono kolumny „Kurs” w nagłówku"],
    ["the columns of the header", {}, null],
    [
      "another address, whose header is not known",
      { priceColumn: "Kurs", urlTemplate: `${URL_CSV}&x=1` },
      null,
    ],
  ] as const)("checks a CSV source against its last header: %s", (_, changes, problem) => {
    rememberHead(URL_CSV, "Ticker;Data;Cena\r\nAAA;2024-06-28;1,5\r\n");
    const input = formToSourceInput(csvForm({ currency: "EUR", ...changes }), null);
    expect(csvColumnProblem(input)).toBe(problem);
  });
});
