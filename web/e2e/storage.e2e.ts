// Storage in Chromium under the product's policy: the saved file, the tab lock between two pages, and a browser without a private file system.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium, type Browser } from "./browser";
import { serveE2eBundle } from "./e2e-app";
import type { StaticServer } from "./static-server";

const SQLITE_HEADER = "SQLite format 3\u0000";
const LOCKED_TEXT =
  "Kwintar jest otwarty w innej karcie. Zamknij ją — ta karta uruchomi się automatycznie.";

interface TestHooks {
  change(): Promise<void>;
  flushSave(): Promise<void>;
  saveStatus(): string;
  summary(): { assets: number; accounts: number };
}
declare const window: Window & { __kwintarTest: TestHooks };

let server: StaticServer;
let browser: Browser;

// The same sources built in mode "e2e", which adds the test hooks that the product bundle lacks.
beforeAll(async () => {
  server = await serveE2eBundle();
  browser = await launchChromium();
  // These pages start as a returning user's would, without the terms' own write.
  await browser.context.addInitScript(() => {
    (globalThis as Record<string, unknown>).__KWINTAR_E2E_TERMS_ACCEPTED__ = true;
  });
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(init?: () => void): Promise<{ page: Page; logs: string[] }> {
  const page = await browser.context.newPage();
  const logs: string[] = [];
  page.on("console", (message) => logs.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => logs.push(`pageerror: ${error.message}`));
  if (init) await page.addInitScript(init);
  // The bond-data check at start writes its time through the write path, which would save the
  // image before the change these tests make: its request is left unanswered.
  await page.route("**/data/bond-series.json", () => undefined);
  await page.goto(`${server.url}/`);
  return { page, logs };
}

/** The open database's instrument count once the application shows, else null. */
async function assetCount(page: Page): Promise<string | null> {
  const shown = await page
    .getByTestId("app-header-title")
    .waitFor({ timeout: 500 })
    .then(() => true)
    .catch(() => false);
  if (!shown) return null;
  return page.evaluate(() => String(window.__kwintarTest.summary().assets)).catch(() => null);
}

function accountCount(page: Page): Promise<number> {
  return page.evaluate(() => window.__kwintarTest.summary().accounts);
}

/** The first bytes of "kwintar.db" in the origin-private file system, or null when there is none. */
function storedHeader(page: Page): Promise<string | null> {
  return page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    try {
      const file = await (await root.getFileHandle("kwintar.db")).getFile();
      return String.fromCharCode(...new Uint8Array(await file.slice(0, 16).arrayBuffer()));
    } catch {
      return null;
    }
  });
}

function errorsIn(logs: string[]): string[] {
  return logs.filter((line) => line.startsWith("error:") || line.startsWith("pageerror:"));
}

describe("storage in the browser", () => {
  it("stores a change in kwintar.db, and the next page opens that file", async () => {
    const { page, logs } = await openPage();
    await expect.poll(() => assetCount(page), { timeout: 20_000 }).toBe("31");
    // The debounce's timing is the unit tests' (fake timers); here only that the change lands.
    // What the first screen writes itself may already be stored on a slow machine.
    await page.evaluate(() => window.__kwintarTest.change());
    await expect.poll(() => storedHeader(page), { timeout: 20_000 }).toBe(SQLITE_HEADER);
    await page.evaluate(() => window.__kwintarTest.flushSave());
    expect(await storedHeader(page)).toBe(SQLITE_HEADER);
    expect(await page.evaluate(() => window.__kwintarTest.saveStatus())).toBe("ok");
    expect(logs).toContain("info: [DB] Database saved to OPFS");

    // Without the seed list, only the stored image can give the reloaded page its instruments.
    await page.route("**/src/lib/db/seeds/assets_seed.json", (route) =>
      route.fulfill({ status: 404, body: "" }),
    );
    logs.length = 0;
    await page.reload();
    await expect.poll(() => assetCount(page), { timeout: 20_000 }).toBe("31");
    expect(await accountCount(page)).toBe(1);
    expect(logs).toContain("info: [DB] Database loaded from OPFS");
    expect(errorsIn(logs)).toEqual([]);
    await page.close();
  });

  it("a second page waits on the tab-locked notice and starts by itself when the first closes", async () => {
    const first = await openPage();
    await expect.poll(() => assetCount(first.page), { timeout: 20_000 }).toBe("31");

    const second = await openPage();
    const notice = second.page.getByTestId("tab-locked-screen");
    await notice.waitFor({ timeout: 20_000 });
    expect(await notice.textContent()).toBe(LOCKED_TEXT);
    expect(await assetCount(second.page)).toBeNull();
    expect(second.logs.filter((line) => line.includes("[DB]"))).toEqual([]);

    await first.page.close();
    await expect.poll(() => assetCount(second.page), { timeout: 20_000 }).toBe("31");
    expect(await notice.count()).toBe(0);
    expect(errorsIn(second.logs)).toEqual([]);
    await second.page.close();
  });

  it("without an origin-private file system the save status is disabled and stays so", async () => {
    const { page, logs } = await openPage(() => {
      // @ts-expect-error -- the page is to behave as in a browser that lacks it
      delete StorageManager.prototype.getDirectory;
    });
    await expect.poll(() => assetCount(page), { timeout: 20_000 }).toBe("31");
    expect(await page.evaluate(() => window.__kwintarTest.saveStatus())).toBe("disabled");
    expect(logs).toContain("info: [DB] Storage unavailable, starting fresh in memory");

    await page.evaluate(() => window.__kwintarTest.change());
    await page.waitForTimeout(1500);
    expect(await page.evaluate(() => window.__kwintarTest.saveStatus())).toBe("disabled");
    expect(errorsIn(logs)).toEqual([]);
    await page.close();
  });
});
