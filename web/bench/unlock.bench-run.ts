// One unlock in Chromium through the shared crypto module (the offline page's build of it): 600000 PBKDF2-SHA-256 iterations, the key unwrap and the payload.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { expect, it } from "vitest";
import { buildDecryptToolHtml } from "../decrypt-tool.build";
import { CHROMIUM_OPTIONS } from "../e2e/browser";
import { encryptBackup } from "../src/protection/backup-crypto";

const RUNS = 3;
const PASSWORD = "hasło do pomiaru czasu";

interface ToolWindow {
  kwintarDecrypt: { decryptBackupText(text: string, password: string): Promise<string> };
}

it("times one unlock in the page", async () => {
  const dir = mkdtempSync(join(tmpdir(), "kwintar-bench-"));
  // A browser of its own: the shared one of the end-to-end runs is not started for benches.
  const browser = await chromium.launch(CHROMIUM_OPTIONS);
  try {
    const toolPath = join(dir, "kwintar-decrypt.html");
    writeFileSync(toolPath, await buildDecryptToolHtml());
    const encrypted = await encryptBackup('{"version":1}', PASSWORD);
    const page = await browser.newPage();
    await page.goto(pathToFileURL(toolPath).href);
    const times = await page.evaluate(
      async ([text, password, runs]) => {
        const tool = (window as unknown as ToolWindow).kwintarDecrypt;
        const result: number[] = [];
        for (let run = 0; run < runs; run += 1) {
          const start = performance.now();
          await tool.decryptBackupText(text, password);
          result.push(performance.now() - start);
        }
        return result;
      },
      [encrypted, PASSWORD, RUNS] as const,
    );
    const median = [...times].sort((a, b) => a - b)[Math.floor(RUNS / 2)] ?? 0;
    console.log(`unlock-page-ms ${median.toFixed(1)}`);
    expect(median).toBeGreaterThan(0);
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
