// The sheet mode of the price source dialog over the real core module: the second press for
// held instruments switched off in the sheet, a sheet without a prices tab, and an edit with the
// link unchanged that reads nothing but checks new column names against the header seen last.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import { listPriceSources, savePriceSource, type PriceSource } from "../src/core/source";
import { PriceSourceDialog } from "../src/settings/price-sources";
import type { SheetInspection } from "../src/sources/inspect-sheet";
import { rememberHead } from "../src/sources/tab-heads";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const LINK = "https://docs.google.com/spreadsheets/d/e/K1/pubhtml";
const PRICES_TAB = "https://docs.google.com/spreadsheets/d/e/K1/pub?gid=11&single=true&output=csv";

function inspection(inactiveHeld: string[], ceny = true): SheetInspection {
  return {
    ok: true,
    key: "K1",
    roles: ceny ? { ceny: "11" } : { katalog: "12" },
    version: 1,
    status: {
      ceny: ceny ? { state: "found", gid: "11" } : { state: "missing" },
      katalog: { state: "missing" },
      historia_mies: { state: "missing" },
      historia_rok: { state: "missing" },
    },
    ...(ceny
      ? {
          prices: {
            rows: 2,
            tickers: 2,
            dropped: [],
            decimalSeparator: "," as const,
            active: 2,
            inactiveHeld,
          },
        }
      : {}),
  };
}

function open(source: PriceSource | null, answer: SheetInspection) {
  const onInspect = vi.fn().mockResolvedValue(answer);
  const onSave = vi.fn().mockResolvedValue({ success: true, id: "x", moved: [] });
  const onOpenChange = vi.fn();
  render(
    createElement(PriceSourceDialog, {
      open: true,
      onOpenChange,
      source,
      sources: listPriceSources(),
      onSave,
      onTest: vi.fn(),
      onInspect,
    }),
  );
  return { onInspect, onSave, onOpenChange };
}

/** Outcomes may land late on a busy machine. */
const LATE = { timeout: 10_000 };

const saveButton = () => screen.getByTestId("save-price-source-btn");

// The first render of the dialog loads its modules: slow on a busy machine.
describe.skipIf(!realModuleBuilt)(
  "sheet mode of the price source dialog",
  { timeout: 30_000 },
  () => {
    useRealDatabase();

    it("connects only on a second press while held instruments are switched off", async () => {
      const { onInspect, onSave, onOpenChange } = open(null, inspection(["AAPL", "MSFT"]));
      expect(saveButton().textContent).toBe("Połącz");
      fireEvent.change(screen.getByTestId("sheet-link-input"), { target: { value: LINK } });
      fireEvent.click(saveButton());
      await screen.findByTestId("sheet-inactive-held", {}, LATE);
      expect(screen.getByTestId("sheet-inactive-held").textContent).toBe(
        "Wyłączone w arkuszu: AAPL, MSFT — ustaw „tak” w kolumnie Aktywny",
      );
      expect(saveButton().textContent).toBe("Połącz mimo to");
      expect(onSave).not.toHaveBeenCalled();

      fireEvent.click(saveButton());
      await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1), LATE);
      expect(onInspect).toHaveBeenCalledTimes(2);
      expect(onSave.mock.calls[0]?.[0]).toMatchObject({
        name: "Arkusz Kwintara",
        kind: "sheet",
        urlTemplate: PRICES_TAB,
        decimalSeparator: ",",
        assetTypes: ["ETF"],
        activeRows: 2,
        mapping: { priceColumn: "Cena", sheet: { key: "K1", roles: { ceny: "11" }, version: 1 } },
      });
      await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false), LATE);
    });

    it("refuses a sheet whose index names no prices tab", async () => {
      const { onSave } = open(null, inspection([], false));
      fireEvent.change(screen.getByTestId("sheet-link-input"), { target: { value: LINK } });
      fireEvent.click(saveButton());
      expect((await screen.findByTestId("price-source-save-error", {}, LATE)).textContent).toBe(
        "Spis arkusza nie wskazuje zakładki ceny",
      );
      expect(screen.getByTestId("sheet-role-ceny").textContent).toBe("Ceny: brak w spisie");
      expect(onSave).not.toHaveBeenCalled();
    });

    it("edits with the link unchanged without reading, but checks renamed columns", async () => {
      const { id } = savePriceSource(
        {
          name: "Arkusz Kwintara",
          kind: "sheet",
          urlTemplate: PRICES_TAB,
          mapping: {
            priceColumn: "Cena",
            tickerColumn: "Ticker",
            currencyColumn: "Waluta",
            dateColumn: "Data",
            delimiter: ",",
            hasHeader: true,
            sheet: { key: "K1", roles: { ceny: "11" }, version: 1 },
          },
          decimalSeparator: ",",
          assetTypes: ["STOCK"],
        },
        null,
        1_765_000_000_000,
      );
      const source = listPriceSources().find((row) => row.id === id);
      if (!source) throw new Error("the saved source is missing");
      rememberHead(PRICES_TAB, "#kwintar:ceny:v1,,,\r\nTicker,Cena,Waluta,Data\r\nAAPL,1,USD,\r\n");
      const { onInspect, onSave } = open(source, inspection([]));
      expect(saveButton().textContent).toBe("Zapisz");

      fireEvent.change(screen.getByTestId("sheet-price-column-price"), {
        target: { value: "Kurs" },
      });
      fireEvent.click(saveButton());
      expect((await screen.findByTestId("price-source-save-error", {}, LATE)).textContent).toBe(
        "Nie znaleziono kolumny „Kurs” w nagłówku",
      );
      expect(onSave).not.toHaveBeenCalled();

      fireEvent.change(screen.getByTestId("sheet-price-column-price"), {
        target: { value: "Cena" },
      });
      fireEvent.change(screen.getByTestId("price-source-name"), {
        target: { value: "Mój arkusz" },
      });
      fireEvent.click(saveButton());
      await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1), LATE);
      expect(onInspect).not.toHaveBeenCalled();
      expect(onSave.mock.calls[0]).toEqual([
        expect.objectContaining({
          name: "Mój arkusz",
          urlTemplate: PRICES_TAB,
          decimalSeparator: ",",
          assetTypes: ["STOCK"],
        }),
        id,
      ]);
    });
  },
);
