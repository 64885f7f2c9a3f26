// Chromium for the end-to-end tests: one browser for every file (started by the global setup),
// a fresh context per file, and every request to a host other than loopback routed to the fake
// network, so none leaves the machine.
import { chromium, type BrowserContext, type LaunchOptions } from "playwright-core";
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

/** A fresh context of the shared browser, with its own storage (and locale, when given). */
export async function launchChromium(locale?: string): Promise<Browser> {
  const browser = await chromium.connect(inject("browserEndpoint"));
  const context = await browser.newContext(locale ? { locale } : {});
  await routeToFakeNetwork(context, inject("fakeNetworkUrl"));
  return {
    context,
    async close() {
      await context.close();
      await browser.close();
    },
  };
}

/** Whether the origin's stored image holds the accepted terms, read from a public page. */
export async function termsStored(context: BrowserContext, url: string): Promise<boolean> {
  const page = await context.newPage();
  try {
    await page.goto(new URL("/pomoc", url).href);
    return await page.evaluate(async () => {
      try {
        const root = await navigator.storage.getDirectory();
        const file = await (await root.getFileHandle("kwintar.db")).getFile();
        return new TextDecoder("latin1")
          .decode(await file.arrayBuffer())
          .includes("usage_terms_accepted_at");
      } catch {
        return false;
      }
    });
  } finally {
    await page.close();
  }
}

/**
 * Accepts the usage terms once for the context, as a new user does, and waits until the
 * database that remembers it is stored; later pages of the context open the application.
 * When the stored file still lacks them after the page closed, the acceptance is made again.
 */
export async function acceptUsageTerms(context: BrowserContext, url: string): Promise<void> {
  for (let attempt = 0; attempt < 4; attempt++) {
    const page = await context.newPage();
    await page.goto(url);
    const gate = page.getByTestId("usage-terms-accept");
    const header = page.getByTestId("app-header-title");
    await Promise.race([gate.waitFor({ timeout: 30_000 }), header.waitFor({ timeout: 30_000 })]);
    if (await gate.count()) await gate.click();
    await header.waitFor({ timeout: 20_000 });
    // Read from another page: a page that reads its own stored file loses its next save.
    for (let poll = 0; poll < 60 && !(await termsStored(context, url)); poll++) {
      await page.waitForTimeout(250);
    }
    await page.waitForTimeout(1500);
    await page.close();
    if (await termsStored(context, url)) return;
  }
  throw new Error("The accepted terms were not stored");
}
