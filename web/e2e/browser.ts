// Chromium for the end-to-end tests: one browser for every file (started by the global setup),
// a fresh context per file, and every request to a host other than loopback routed to the fake
// network, so none leaves the machine.
import { chromium, type BrowserContext, type LaunchOptions, type Page } from "playwright-core";
import { inject } from "vitest";
import { TARGET_HOST_HEADER } from "./fake-network";

export interface Browser {
  context: BrowserContext;
  close(): Promise<void>;
}

/** Debian's Chromium, headless and quiet; no outside name resolves even without the routing. */
export const CHROMIUM_OPTIONS: LaunchOptions = {
  executablePath: "/usr/bin/chromium",
  headless: true,
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost",
  ],
};

const LOOPBACK = new Set(["127.0.0.1", "localhost", "[::1]"]);

/** Sends the request to the fake network, naming the host the page asked for. */
async function routeToFakeNetwork(context: BrowserContext, fakeUrl: string): Promise<void> {
  await context.route(
    (url) => (url.protocol === "http:" || url.protocol === "https:") && !LOOPBACK.has(url.hostname),
    async (route) => {
      const target = new URL(route.request().url());
      try {
        const response = await route.fetch({
          url: `${fakeUrl}${target.pathname}${target.search}`,
          headers: { ...route.request().headers(), [TARGET_HOST_HEADER]: target.hostname },
          maxRedirects: 0,
        });
        await route.fulfill({ response });
      } catch {
        // The fake dropped the connection (or the page gave up first).
        await route.abort("connectionrefused").catch(() => undefined);
      }
    },
  );
}

/** A fresh context of the shared browser, with its own storage. */
export async function launchChromium(): Promise<Browser> {
  const browser = await chromium.connect(inject("browserEndpoint"));
  const context = await browser.newContext();
  await routeToFakeNetwork(context, inject("fakeNetworkUrl"));
  return {
    context,
    async close() {
      await context.close();
      await browser.close();
    },
  };
}

/**
 * Waits until the stored database image holds the acceptance and has stayed unchanged for a
 * while: a page closed while a later save is being written can leave the file empty.
 */
export async function waitForStoredTerms(page: Page): Promise<void> {
  await page.waitForFunction(
    async () => {
      const state = globalThis as { __kwintarStoredAt?: number; __kwintarStableSince?: number };
      try {
        const root = await navigator.storage.getDirectory();
        const file = await (await root.getFileHandle("kwintar.db")).getFile();
        const text = new TextDecoder("latin1").decode(await file.arrayBuffer());
        if (!text.includes("usage_terms_accepted_at")) return false;
        if (state.__kwintarStoredAt !== file.lastModified) {
          state.__kwintarStoredAt = file.lastModified;
          state.__kwintarStableSince = Date.now();
          return false;
        }
        return Date.now() - (state.__kwintarStableSince ?? Date.now()) >= 2500;
      } catch {
        return false;
      }
    },
    undefined,
    { timeout: 30_000, polling: 250 },
  );
}

/**
 * Accepts the usage terms once for the context, as a new user does, and waits until the
 * database that remembers it is stored; later pages of the context open the application.
 */
export async function acceptUsageTerms(context: BrowserContext, url: string): Promise<void> {
  const page = await context.newPage();
  await page.goto(url);
  await page.getByTestId("usage-terms-accept").click({ timeout: 30_000 });
  await page.getByTestId("app-header-title").waitFor({ timeout: 20_000 });
  await waitForStoredTerms(page);
  await page.close();
}
