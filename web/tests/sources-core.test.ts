// The typed own-source commands over the real core module: saving, errors that keep their
// class and detail, and a published sheet read tab by tab.
import { describe, expect, it } from "vitest";
import { CoreError, OwnSourceError, SheetTemplateError } from "../src/core";
import {
  buildSourceRequest,
  inspectSheetIndex,
  listPriceSources,
  parsePublishedLink,
  savePriceSource,
  tickerPriceStatuses,
} from "../src/core/source";
import { realModuleBuilt, useRealDatabase } from "./real-database";
import { sheetSourceInput } from "../src/app/test-sheet-source";

const NOW = 1_765_000_000_000;

function thrown(fn: () => unknown): unknown {
  try {
    fn();
  } catch (error) {
    return error;
  }
  throw new Error("nothing was thrown");
}

describe.skipIf(!realModuleBuilt)("own price source commands", () => {
  useRealDatabase();

  it("saves at most two sources and refuses a third with its Polish message", () => {
    savePriceSource(sheetSourceInput("Arkusz Kwintara", ["STOCK", "ETF"]), null, NOW);
    const second = savePriceSource(sheetSourceInput("Drugi", ["ETF"]), null, NOW);
    expect(second.moved).toEqual([{ type: "ETF", from: "Arkusz Kwintara" }]);
    const error = thrown(() => savePriceSource(sheetSourceInput("Trzeci", ["BOND"]), null, NOW));
    expect(error).toBeInstanceOf(CoreError);
    expect((error as CoreError).name).toBe("RefusedError");
    expect((error as CoreError).message).toBe("Najwyżej 2 własne źródła");
    expect(listPriceSources().map((source) => [source.name, source.position])).toEqual([
      ["Arkusz Kwintara", 1],
      ["Drugi", 2],
    ]);
  });

  it("keeps the class and detail of source and template errors", () => {
    const { id } = savePriceSource(sheetSourceInput("Arkusz Kwintara", ["STOCK"]), null, NOW);
    const source = listPriceSources().find((row) => row.id === id);
    if (!source) throw new Error("saved source not listed");
    const port = thrown(() =>
      buildSourceRequest({ ...source, urlTemplate: "https://docs.google.com:8443/x" }, {}),
    );
    expect(port).toBeInstanceOf(OwnSourceError);
    expect((port as OwnSourceError).detail).toEqual({
      kind: "HostNotAllowed",
      host: "docs.google.com:8443",
    });
    const editor = thrown(() =>
      parsePublishedLink("https://docs.google.com/spreadsheets/d/1abc/edit"),
    );
    expect(editor).toBeInstanceOf(SheetTemplateError);
    expect((editor as SheetTemplateError).detail).toEqual({
      kind: "NotPublishedLink",
      editorLink: true,
    });
  });

  it("reads the index and the prices of a published sheet", () => {
    const index = inspectSheetIndex("#kwintar:spis:v1\nRola,gid\nceny,0\nhistoria_rok,7\n");
    expect(index).toMatchObject({
      ok: true,
      roles: { ceny: "0", historia_rok: "7" },
      status: { ceny: { state: "missing" }, historia_rok: { state: "recognized", gid: "7" } },
    });
    expect(inspectSheetIndex("  <!DOCTYPE html><html>")).toMatchObject({ kind: "unpublished" });

    const { id } = savePriceSource(sheetSourceInput("Arkusz Kwintara", ["STOCK"]), null, NOW);
    const source = listPriceSources().find((row) => row.id === id);
    if (!source) throw new Error("saved source not listed");
    const body = '#kwintar:ceny:v1\nTicker,Cena,Waluta\nCDR,"123,45",PLN\nPKO,Loading...,PLN\n';
    const read = tickerPriceStatuses(source, body, ["CDR", "PKO", "XTB"], "2026-12-16");
    expect(read.statuses.map((s) => [s.ticker, s.status, s.detail])).toEqual([
      ["CDR", "ok", null],
      ["PKO", "sheet-loading", "wiersz 4: Loading..."],
      ["XTB", "not-in-sheet", null],
    ]);
    expect(read.statuses[0]?.rows).toEqual([
      { date: "2026-12-16", price: { amount: "123.45", currency: "PLN" }, ticker: "CDR" },
    ]);
  });
});
