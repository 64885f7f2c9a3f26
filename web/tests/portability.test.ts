// The page's side of data portability over the real core module: file classification, a
// quick-start reading with fetched prices and rates, and a backup restored through the client.
import { describe, expect, it } from "vitest";
import { CoreError } from "../src/core";
import { getQueryDb } from "../src/lib/db";
import { buildBackupJson, parseBackupJson, restoreBackup } from "../src/portability/backup";
import { classifyImportFile } from "../src/portability/DataImportPanel";
import { applyTransactionsImport, parseTransactionsCsv } from "../src/portability/transactions-csv";
import { realModuleBuilt, useRealDatabase } from "./real-database";

it.each([
  ["kopia.JSON", "", null, "json"],
  ["plik", "application/json", null, "json"],
  ["eksport.TXT", "", null, "csv"],
  ["dane", "text/csv", null, "csv"],
  ["wyciąg.pdf", "application/pdf", "%PDF", null],
  ["bez-rozszerzenia", "", '  {"version":1}', "json"],
  ["bez-rozszerzenia", "", "Ticker;Ilość", "csv"],
] as const)("classifies %s (%s)", (name, type, content, kind) => {
  expect(classifyImportFile(name, type, content)).toBe(kind);
});

describe.skipIf(!realModuleBuilt)("portability over the real module", () => {
  const updates = useRealDatabase();

  it("reads a quick-start file with the prices and rates it fetched, all at once", async () => {
    const asked: string[] = [];
    const reading = await parseTransactionsCsv("Ticker;Ilość\nAAPL;2\nNOPE;1\nCHF1;1\nZERO;1\n", {
      getLatestPrice: (ticker) => {
        asked.push(ticker);
        if (ticker === "NOPE") return Promise.reject(new Error("Brak notowań"));
        // A source that answers without a price: never taken as 0.
        if (ticker === "ZERO") return Promise.resolve({ price: 0, currency: "PLN", stale: false });
        return Promise.resolve({
          price: 190.5,
          currency: ticker === "AAPL" ? "USD" : "CHF",
          stale: false,
        });
      },
      getFXRate: (currency) =>
        currency === "USD" ? Promise.resolve("3.95") : Promise.reject(new Error("NBP")),
    });
    expect(asked).toEqual(["AAPL", "NOPE", "CHF1", "ZERO"]);
    expect(reading.errors).toEqual([
      { line: 3, reason: 'Nie udało się pobrać ceny dla "NOPE": Brak notowań' },
      { line: 4, reason: 'Brak kursu NBP CHF dla "CHF1"' },
      { line: 5, reason: 'Nie udało się pobrać ceny dla "ZERO": brak ceny' },
    ]);
    expect(reading.rows).toMatchObject([
      { ticker: "AAPL", price: "190.5", currency: "USD", fxRate: "3.95", type: "STOCK" },
    ]);

    updates.count = 0;
    await applyTransactionsImport(reading.rows);
    expect(updates.count).toBe(1);
    expect(getQueryDb().exportTransactionsCsvText()).toContain(";AAPL;");
  });

  it("reads a date and time without a zone as the person's local time, winter and summer", async () => {
    const header = "Data;Ticker;Nazwa;Kategoria;Typ;Ilość;Cena;Waluta";
    const times = ["2025-01-15T00:30", "2025-07-15T00:30:15"];
    const reading = await parseTransactionsCsv(
      [header, ...times.map((time) => `${time};LOC;;;;1;10;PLN`)].join("\n"),
    );
    expect(reading.errors).toEqual([]);
    expect(reading.rows.map((row) => row.date)).toEqual(
      times.map((time) => new Date(time).getTime()),
    );
  });

  it("restores a backup and refuses a damaged one with its message", async () => {
    const text = await buildBackupJson({ includeSecrets: false });
    await expect(parseBackupJson("[]")).rejects.toThrow(
      "Oczekiwano obiektu JSON na poziomie głównym",
    );
    await expect(restoreBackup('{"version":2}')).rejects.toBeInstanceOf(CoreError);
    updates.count = 0;
    await restoreBackup(text);
    expect(updates.count).toBe(1);
    expect(getQueryDb().backupReminderState(Date.now()).hasUnbackedChanges).toBe(false);
  });
});
