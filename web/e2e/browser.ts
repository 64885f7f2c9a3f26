// Debian's Chromium for the end-to-end tests: headless, quiet, with a profile of its own, and
// every request to a host other than loopback routed to the fake network (none leaves the machine).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type BrowserContext } from "playwright-core";
import { inject } from "vitest";
import { TARGET_HOST_HEADER } from "./fake-network";

export interface Browser {
  context: BrowserContext;
  close(): Promise<void>;
}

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

export async function launchChromium(): Promise<Browser> {
  const profile = mkdtempSync(join(tmpdir(), "kwintar-e2e-"));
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
      // A guard behind the routing: no outside name resolves.
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost",
    ],
  });
  await routeToFakeNetwork(context, inject("fakeNetworkUrl"));
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
