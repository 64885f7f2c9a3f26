// Data portability in Chromium as a new user meets it: a CSV import, a backup exported, all data
// cleared and the backup restored, a CSV export imported into an empty database, and the
// import panel's refusals.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { acceptUsageTerms, launchChromium, type Browser } from "./browser";
import { serveE2eBundle } from "./e2e-app";
import type { StaticServer } from "./static-server";

const HEADER =
  "Data;Ticker;Nazwa;Kategoria;Typ;Ilość;Cena;Waluta;Kurs_NBP;Prowizja;Subportfel;Wartość_PLN";
// A file in the export's own form: importing it and exporting again gives the same bytes.
const PORTFOLIO_CSV =
  `\uFEFF${HEADER}\n` +
  "2025-03-03;KWTEST;Kwintar Test SA;Akcje;KUPNO;10,0000;123,45;PLN;1,0000;5,00;;1234,50\n" +
  "2025-03-04;KWBTC;Bitcoin testowy;Kryptowaluty;KUPNO;0,00012345;412345,67;USD;3,9876;0,00;;202,99\n" +
  "2025-03-05;KWTEST;Kwintar Test SA;Akcje;KOREKTA_CENY;-2,5000;0,0042;PLN;1,0000;0,00;;-0,01";

let scratch: string;
let server: StaticServer;
let browser: Browser;
let page: Page;
const problems: string[] = [];

beforeAll(async () => {
  scratch = mkdtempSync(join(tmpdir(), "kwintar-e2e-files-"));
  server = await serveE2eBundle();
  browser = await launchChromium();
  await acceptUsageTerms(browser.context, `${server.url}/`);
  page = await browser.context.newPage();
  page.on("pageerror", (error) => problems.push(error.message));
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// A fresh or cleared database asks for the usage terms first.
async function passTermsGate(): Promise<void> {
  const terms = page.getByTestId("usage-terms-accept");
  const header = page.getByTestId("app-header-title");
  await terms.or(header).first().waitFor({ timeout: 30_000 });
  if (await terms.isVisible()) await terms.click();
  await header.waitFor({ timeout: 30_000 });
}

async function open(path: string): Promise<void> {
  await page.goto(`${server.url}${path}`);
  await passTermsGate();
}

async function downloadText(start: () => Promise<void>): Promise<{ name: string; text: string }> {
  const [download] = await Promise.all([page.waitForEvent("download"), start()]);
  const path = join(scratch, download.suggestedFilename());
  await download.saveAs(path);
  return { name: download.suggestedFilename(), text: readFileSync(path, "utf8") };
}

async function pickFile(name: string, mimeType: string, text: string): Promise<void> {
  await page
    .getByTestId("import-file-input")
    .setInputFiles({ name, mimeType, buffer: Buffer.from(text, "utf8") });
}

async function notification(): Promise<string> {
  const note = page.getByTestId("import-notification");
  await note.waitFor();
  return (await note.textContent()) ?? "";
}

async function exportBackup(): Promise<{ name: string; text: string }> {
  await page.getByTestId("export-json-btn").click();
  const dialog = page.getByTestId("backup-export-dialog");
  const file = await downloadText(() => dialog.getByTestId("backup-export-submit-btn").click());
  await dialog.waitFor({ state: "detached" });
  return file;
}

async function exportCsv(): Promise<{ name: string; text: string }> {
  return downloadText(() => page.getByTestId("export-csv-btn").click());
}

async function clearAllData(): Promise<void> {
  await open("/settings/konserwacja");
  await page.getByTestId("clear-all-data-btn").click();
  await Promise.all([
    page.waitForEvent("load", { timeout: 30_000 }),
    page.getByTestId("confirm-clear-all-btn").click(),
  ]);
  await passTermsGate();
}

function dataOf(backup: string): unknown {
  return (JSON.parse(backup) as { data: unknown }).data;
}

describe("data portability in the browser", () => {
  let backup = "";
  let csv = "";

  it("imports a CSV, and a backup export clears the unsaved-changes note", async () => {
    await open("/settings/dane");
    await pickFile("portfel.csv", "text/csv", PORTFOLIO_CSV);
    const preview = page.getByTestId("import-overlay");
    await preview.waitFor();
    expect(await preview.getByTestId("import-summary-rows").textContent()).toBe("3");
    expect(await preview.getByTestId("import-summary-errors").textContent()).toBe("0");
    await preview.getByTestId("import-append-btn").click();
    expect(await notification()).toBe("Zaimportowano pomyślnie 3 pozycji.");
    await page.getByTestId("backup-unsaved-changes").waitFor();

    const file = await exportBackup();
    expect(file.name).toMatch(/^kwintar-backup-\d{4}-\d{2}-\d{2}\.json$/);
    backup = file.text;
    await page.getByTestId("backup-unsaved-changes").waitFor({ state: "detached" });
    const exported = await exportCsv();
    expect(exported.name).toMatch(/^kwintar-eksport-\d{4}-\d{2}-\d{2}\.csv$/);
    csv = exported.text;
    expect(csv).toBe(PORTFOLIO_CSV);

    const tool = await downloadText(() => page.getByTestId("save-decrypt-tool").click());
    expect(tool.name).toBe("kwintar-decrypt.html");
    expect(tool.text).toContain("<html");
  });

  it("clears all data, restores the backup and shows the same portfolio", async () => {
    await clearAllData();
    await open("/settings/dane");
    expect(await exportCsv().then((file) => file.text)).toBe(`\uFEFF${HEADER}`);

    await pickFile("kopia.json", "application/json", backup);
    const confirm = page.getByTestId("json-restore-dialog");
    await confirm.waitFor();
    await confirm.getByTestId("json-restore-confirm-btn").click();
    expect(await notification()).toBe("Kopia zapasowa została pomyślnie przywrócona.");
    expect(dataOf((await exportBackup()).text)).toEqual(dataOf(backup));
    expect((await exportCsv()).text).toBe(csv);
  });

  it("imports the exported CSV into an empty database", async () => {
    await clearAllData();
    await open("/settings/dane");
    await pickFile("eksport.csv", "text/csv", csv);
    await page.getByTestId("import-overlay").getByTestId("import-append-btn").click();
    expect(await notification()).toBe("Zaimportowano pomyślnie 3 pozycji.");
    expect((await exportCsv()).text).toBe(csv);
  });

  it("refuses a PDF and lists the first ten of twelve line errors", async () => {
    await open("/settings/dane");
    await pickFile("wyciąg.pdf", "application/pdf", "%PDF-1.4");
    expect(await notification()).toBe("Obsługiwane są tylko pliki .csv i .json");

    const bad = Array.from({ length: 12 }, (_, i) => `2025-01-0${(i % 9) + 1};ZLY${i};;;;0;1`);
    await pickFile("bledy.csv", "text/csv", [HEADER, "2025-01-01;OK;;;;1;1", ...bad].join("\n"));
    const preview = page.getByTestId("import-overlay");
    await preview.waitFor();
    const errors = preview.getByTestId("import-errors");
    expect(await errors.getByText("Błędy (12)").count()).toBe(1);
    expect(await errors.locator("li").count()).toBe(10);
    expect(await errors.locator("li").first().textContent()).toBe(
      "• Linia 3: Ilość musi być liczbą dodatnią (większą od zera)",
    );
    expect(await errors.getByText("… i 2 więcej").count()).toBe(1);
    await page.keyboard.press("Escape");
    await preview.waitFor({ state: "detached" });
    expect(problems).toEqual([]);
  });
});
