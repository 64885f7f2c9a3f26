// A page of the application over the shared "e2e" bundle (the one with the test hooks): served
// with the policy that lets it reach the test hosts, opened in a fresh context of the shared
// browser past the usage-terms gate, once the seed list is stored.
import type { Page } from "playwright-core";
import { inject } from "vitest";
import { acceptUsageTerms, launchChromium, type Browser } from "./browser";
import { contentSecurityPolicy } from "./csp";
import { startStaticServer, type StaticServer } from "./static-server";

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
  beforeOpen?: (page: Page) => Promise<void>;
  /** The browser's locale, such as "en-US" (Chromium's own unless given). */
  locale?: string;
}

/** The folder of the "e2e" bundle that the global setup built once for all files. */
export function e2eBundleDir(): string {
  return inject("e2eBundleDir");
}

/** Serves the shared "e2e" bundle with the policy that lets it reach the test hosts. */
export function serveE2eBundle(): Promise<StaticServer> {
  return startStaticServer(e2eBundleDir(), contentSecurityPolicy(undefined, { testHosts: true }));
}

export async function openE2eApp(options: OpenOptions = {}): Promise<E2eApp> {
  const server = await serveE2eBundle();
  const browser = await launchChromium(options.locale);
  await acceptUsageTerms(browser.context, `${server.url}/`);
  const page = await browser.context.newPage();
  await options.beforeOpen?.(page);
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
    },
  };
}
