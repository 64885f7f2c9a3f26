// A page of the application over its own "e2e" bundle (the one with the test hooks): built,
// served with the policy that lets it reach the test hosts, opened in a fresh context of the
// shared browser past the usage-terms gate, once the seed list is stored.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { build } from "vite";
import { acceptUsageTerms, launchChromium, type Browser } from "./browser";
import { contentSecurityPolicy } from "./csp";
import { startStaticServer, type StaticServer } from "./static-server";

const WEB = resolve(import.meta.dirname, "..");
const SEEDED_ASSETS = 31;

export interface E2eApp {
  server: StaticServer;
  browser: Browser;
  page: Page;
  close(): Promise<void>;
}

export interface OpenOptions {
  /** The path opened first ("/" unless given). */
  path?: string;
  /** The test id that says the opened page is there ("app-header-title" unless given). */
  readyTestId?: string;
  /** Runs after the terms are accepted, before the page is opened. */
  beforeOpen?: () => Promise<void>;
}

/** `name` tells the build folders of the files apart. */
export async function openE2eApp(name: string, options: OpenOptions = {}): Promise<E2eApp> {
  const outDir = mkdtempSync(join(tmpdir(), `kwintar-e2e-${name}-`));
  await build({ root: WEB, mode: "e2e", logLevel: "error", build: { outDir, emptyOutDir: true } });
  const server = await startStaticServer(
    outDir,
    contentSecurityPolicy(undefined, { testHosts: true }),
  );
  const browser = await launchChromium();
  await acceptUsageTerms(browser.context, `${server.url}/`);
  const page = await browser.context.newPage();
  await options.beforeOpen?.();
  await page.goto(`${server.url}${options.path ?? "/"}`);
  await page.getByTestId(options.readyTestId ?? "app-header-title").waitFor({ timeout: 20_000 });
  await page.waitForFunction(
    (expected) => {
      try {
        const hooks = (window as unknown as { __kwintarTest: { summary(): { assets: number } } })
          .__kwintarTest;
        return hooks.summary().assets === expected;
      } catch {
        return false;
      }
    },
    SEEDED_ASSETS,
    { timeout: 20_000 },
  );
  return {
    server,
    browser,
    page,
    close: async () => {
      await browser.close();
      await server.close();
      rmSync(outDir, { recursive: true, force: true });
    },
  };
}
