// Cold start of the built page in Debian's Chromium on a fresh profile, as the shell's start bench
// measures it: from the browser's launch to the frame after the application header exists,
// against the module's own fetch and compile in the same page. The page's own share starts at its
// navigation; the browser's start before it is no work of the page's.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { servePage } from "./serve-page.mjs";

const FIRST_SCREEN = `
  new MutationObserver((_, observer) => {
    // A first start opens on the usage-terms gate, later ones on the shell.
    if (!document.querySelector('[data-testid=app-header-title], [data-testid=usage-terms-gate]')) return;
    observer.disconnect();
    requestAnimationFrame(() => requestAnimationFrame(() => {
      window.__firstScreen = Date.now();
      window.__fromNavigation = performance.now();
    }));
  }).observe(document, { subtree: true, childList: true });
`;

const MODULE_FETCH_AND_COMPILE = async () => {
  const start = performance.now();
  const response = await fetch("/sql-wasm-browser.wasm");
  await WebAssembly.compile(await response.arrayBuffer());
  return performance.now() - start;
};

const { url, server } = await servePage();
const profile = mkdtempSync(join(tmpdir(), "kwintar-start-"));
try {
  const launched = Date.now();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
  const browserReady = Date.now();
  const page = context.pages()[0] ?? (await context.newPage());
  await page.addInitScript(FIRST_SCREEN);
  await page.goto(url);
  await page.waitForFunction(() => globalThis.__firstScreen !== undefined, null, {
    timeout: 60000,
  });
  const firstScreen = await page.evaluate(() => globalThis.__firstScreen);
  const fromNavigation = await page.evaluate(() => globalThis.__fromNavigation);
  const compile = await page.evaluate(MODULE_FETCH_AND_COMPILE);
  const start = firstScreen - launched;
  console.log(
    `start: Chromium cold start to first screen ${start.toFixed(0)} ms (browser started after ${browserReady - launched} ms, page from its navigation ${fromNavigation.toFixed(0)} ms); module fetch and compile ${compile.toFixed(0)} ms; ratio ${(start / compile).toFixed(1)}, from the navigation ${(fromNavigation / compile).toFixed(1)} (target: within 5x)`,
  );
  await context.close();
} finally {
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
