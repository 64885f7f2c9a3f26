// Password protection in Chromium as a new user meets it: the wizard, the unlock screen, recovery, auto-lock, and an encrypted backup opened in the saved offline page.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { acceptUsageTerms, launchChromium, type Browser } from "./browser";
import { serveE2eBundle } from "./e2e-app";
import type { StaticServer } from "./static-server";

const PASSWORD = "pierwsze hasło główne";
const NEW_PASSWORD = "drugie hasło główne!";

interface TestHooks {
  decryptToolHtml(): Promise<string>;
  encryptBackup(text: string, password: string): Promise<string>;
}
declare const window: Window & { __kwintarTest: TestHooks };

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
  page.on("console", (message) => {
    // A policy refusal would mean that some part of the page cannot run as built.
    if (message.text().includes("Content Security Policy")) problems.push(message.text());
  });
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

async function downloadText(start: () => Promise<void>): Promise<{ name: string; text: string }> {
  const [download] = await Promise.all([page.waitForEvent("download"), start()]);
  const path = join(scratch, download.suggestedFilename());
  await download.saveAs(path);
  return { name: download.suggestedFilename(), text: readFileSync(path, "utf8") };
}

async function unlockWith(password: string): Promise<void> {
  await page.getByTestId("unlock-password-input").fill(password);
  await page.getByTestId("unlock-submit-btn").click();
}

async function appShown(): Promise<void> {
  await page.getByTestId("app-header-title").waitFor({ timeout: 30_000 });
}

describe("protection in the browser", () => {
  let recoveryKey = "";

  it("enables protection with the wizard", async () => {
    await page.goto(`${server.url}/settings/dane`);
    await page.getByTestId("enable-protection-btn").click();
    const dialog = page.getByTestId("enable-protection-dialog");
    const next = dialog.getByTestId("protection-next-btn");
    expect(await next.isDisabled()).toBe(true);
    await dialog.getByTestId("protection-backup-confirm").check();
    expect(await next.isDisabled()).toBe(true);
    const backup = await downloadText(() => dialog.getByTestId("protection-backup-btn").click());
    expect(backup.name).toMatch(/^kwintar-backup-\d{4}-\d{2}-\d{2}\.json$/);
    expect(JSON.parse(backup.text)).toMatchObject({ version: 1 });
    await next.click();

    await dialog.getByTestId("protection-password-input").fill("za krótkie");
    await dialog.getByTestId("protection-password-repeat-input").fill("za krótkie");
    await dialog.getByTestId("protection-next-btn").click();
    await dialog.getByText("Hasło musi mieć co najmniej 12 znaków").waitFor();
    await dialog.getByTestId("protection-password-input").fill(PASSWORD);
    await dialog.getByTestId("protection-password-repeat-input").fill(PASSWORD);
    await dialog.getByTestId("protection-next-btn").click();

    recoveryKey = (await dialog.getByTestId("recovery-key-display").textContent()) ?? "";
    expect(recoveryKey).toMatch(/^([0-9A-HJKMNP-TV-Z]{4}-){7}[0-9A-HJKMNP-TV-Z]{4}$/);
    const keyFile = await downloadText(() =>
      dialog.getByTestId("recovery-key-download-btn").click(),
    );
    expect(keyFile.name).toBe("kwintar-klucz-odzyskiwania.txt");
    expect(keyFile.text).toBe(
      `Kwintar — klucz odzyskiwania\n\n${recoveryKey}\n\nTen klucz odblokowuje Twoje dane w Kwintaru, gdy zapomnisz hasła głównego.\nPrzechowuj go w bezpiecznym miejscu, oddzielnie od urządzenia.\n`,
    );
    await dialog.getByTestId("recovery-key-confirm").check();
    await dialog.getByTestId("protection-enable-submit-btn").click();
    await dialog.getByTestId("protection-done-close-btn").click({ timeout: 30_000 });
    expect(await page.getByTestId("security-section").getAttribute("data-protection")).toBe("on");
    // The key is gone from the page once the dialog is closed.
    expect(await page.content()).not.toContain(recoveryKey);
  });

  it("shows the unlock screen after a reload; a wrong password is refused, the right one opens", async () => {
    await page.reload();
    await page.getByTestId("unlock-screen").waitFor();
    await unlockWith("to nie jest moje hasło");
    expect(await page.getByTestId("unlock-error").textContent()).toBe("Nieprawidłowe hasło");
    expect(await page.getByTestId("unlock-password-input").inputValue()).toBe("");
    await unlockWith(PASSWORD);
    await appShown();
  });

  it("unlocks with the recovery key and sets a new password, which alone opens afterwards", async () => {
    await page.reload();
    await page.getByTestId("unlock-forgot-btn").click();
    await page.getByTestId("unlock-recovery-input").fill(recoveryKey.slice(0, -1));
    await page.getByTestId("unlock-recovery-submit-btn").click();
    expect(await page.getByTestId("unlock-error").textContent()).toBe(
      "Nieprawidłowy format klucza odzyskiwania (8 grup po 4 znaki)",
    );
    await page
      .getByTestId("unlock-recovery-input")
      .fill(recoveryKey.toLowerCase().replace(/-/g, " "));
    await page.getByTestId("unlock-recovery-submit-btn").click();
    await page.getByTestId("unlock-new-password-input").fill(NEW_PASSWORD);
    await page.getByTestId("unlock-new-password-repeat-input").fill(NEW_PASSWORD);
    await page.getByTestId("unlock-new-password-submit-btn").click();
    await appShown();

    await page.reload();
    await unlockWith(PASSWORD);
    expect(await page.getByTestId("unlock-error").textContent()).toBe("Nieprawidłowe hasło");
    await unlockWith(NEW_PASSWORD);
    await appShown();
  });

  it("locks itself after one idle minute", async () => {
    await page.goto(`${server.url}/settings/dane`);
    await page.getByTestId("unlock-screen").waitFor();
    await unlockWith(NEW_PASSWORD);
    await page.getByTestId("auto-lock-select").selectOption("1");
    // The setting is stored through the write path; the watch reads it again after the change.
    await page.waitForTimeout(1500);
    await page.getByTestId("unlock-screen").waitFor({ timeout: 75_000 });
  }, 120_000);

  it("an encrypted backup opens in the saved offline page, byte for byte", async () => {
    await unlockWith(NEW_PASSWORD);
    await appShown();
    const plain = `{"version":1,"timestamp":0,"data":{"note":"Zażółć gęślą jaźń — „kopia” <b>x</b>\\n"}}`;
    const encrypted = await page.evaluate(
      ([text, password]) => window.__kwintarTest.encryptBackup(text, password),
      [plain, NEW_PASSWORD] as const,
    );
    const html = await page.evaluate(() => window.__kwintarTest.decryptToolHtml());
    const toolPath = join(scratch, "kwintar-decrypt.html");
    const backupPath = join(scratch, "kwintar-backup-2026-03-01-zaszyfrowana.json");
    writeFileSync(toolPath, html);
    writeFileSync(backupPath, encrypted);

    const tool = await browser.context.newPage();
    const toolProblems: string[] = [];
    tool.on("pageerror", (error) => toolProblems.push(error.message));
    tool.on("request", (request) => {
      if (!request.url().startsWith("file:") && !request.url().startsWith("blob:")) {
        toolProblems.push(`request to ${request.url()}`);
      }
    });
    await tool.goto(pathToFileURL(toolPath).href);
    expect(await tool.title()).toBe("Kwintar — odszyfrowanie kopii");
    await tool.locator("#file").setInputFiles(backupPath);
    await tool.locator("#password").fill("złe hasło do kopii");
    await tool.locator("#run").click();
    await tool.locator("#status.error").waitFor({ timeout: 30_000 });
    expect(await tool.locator("#status").textContent()).toBe("Błędne hasło.");

    await tool.locator("#password").fill(NEW_PASSWORD);
    const [download] = await Promise.all([
      tool.waitForEvent("download"),
      tool.locator("#run").click(),
    ]);
    expect(download.suggestedFilename()).toBe("kwintar-backup-2026-03-01-odszyfrowana.json");
    const savedPath = join(scratch, "out.json");
    await download.saveAs(savedPath);
    expect(readFileSync(savedPath)).toEqual(Buffer.from(plain, "utf8"));
    await tool.locator("#status.ok").waitFor();
    expect(await tool.locator("#status").textContent()).toBe(
      "Gotowe — zapisano kwintar-backup-2026-03-01-odszyfrowana.json. Zaimportuj ten plik w Kwintaru.",
    );

    // A user-given file name is shown as text, never as markup.
    const oddPath = join(scratch, "<img src=x onerror=alert(1)>.json");
    writeFileSync(oddPath, encrypted);
    await tool.locator("#file").setInputFiles(oddPath);
    await Promise.all([tool.waitForEvent("download"), tool.locator("#run").click()]);
    await tool.locator("#status.ok").waitFor();
    expect(await tool.locator("#status img").count()).toBe(0);
    expect(toolProblems).toEqual([]);
    await tool.close();
    expect(problems).toEqual([]);
  });

  it("exports an encrypted backup from the disable dialog; a wrong password keeps protection on", async () => {
    await page.goto(`${server.url}/settings/dane`);
    await unlockWith(NEW_PASSWORD);
    await page.getByTestId("disable-protection-btn").click();
    const dialog = page.getByTestId("disable-protection-dialog");
    expect(await dialog.getByTestId("backup-encrypt-toggle").isChecked()).toBe(true);
    await dialog.getByTestId("backup-password-input").fill(PASSWORD);
    await dialog.getByTestId("protection-backup-btn").click();
    await dialog.getByTestId("backup-export-error").waitFor({ timeout: 30_000 });
    expect(await dialog.getByTestId("backup-export-error").textContent()).toBe(
      "Nieprawidłowe hasło",
    );

    await dialog.getByTestId("backup-password-input").fill(NEW_PASSWORD);
    const exported = await downloadText(() => dialog.getByTestId("protection-backup-btn").click());
    expect(exported.name).toMatch(/^kwintar-backup-\d{4}-\d{2}-\d{2}-zaszyfrowana\.json$/);
    expect(JSON.parse(exported.text)).toMatchObject({ format: "kwintar-encrypted-backup", v: 1 });
    // The real export opens in the offline page saved by the previous test.
    const tool = await browser.context.newPage();
    await tool.goto(pathToFileURL(join(scratch, "kwintar-decrypt.html")).href);
    await tool.locator("#file").setInputFiles(join(scratch, exported.name));
    await tool.locator("#password").fill(NEW_PASSWORD);
    const [download] = await Promise.all([
      tool.waitForEvent("download"),
      tool.locator("#run").click(),
    ]);
    const decryptedPath = join(scratch, "exported-out.json");
    await download.saveAs(decryptedPath);
    expect(JSON.parse(readFileSync(decryptedPath, "utf8"))).toMatchObject({ version: 1 });
    await tool.close();

    await dialog.getByTestId("protection-backup-confirm").check();
    await dialog.getByTestId("protection-next-btn").click();
    await dialog.getByTestId("disable-protection-password-input").fill(PASSWORD);
    await dialog.getByTestId("disable-protection-submit-btn").click();
    await dialog.getByTestId("protection-error").waitFor({ timeout: 30_000 });
    expect(await dialog.getByTestId("protection-error").textContent()).toBe("Nieprawidłowe hasło");
    await page.keyboard.press("Escape");
    expect(await page.getByTestId("security-section").getAttribute("data-protection")).toBe("on");
  });
});
