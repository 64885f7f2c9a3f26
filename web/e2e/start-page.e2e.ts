// The built page in Chromium under the product's content security policy: it opens the database and shows the application.
import { existsSync, mkdirSync, readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import type { BrowserContext } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { acceptUsageTerms, launchChromium, type Browser } from "./browser";
import { contentSecurityPolicy } from "./csp";
import { startStaticServer, type StaticServer } from "./static-server";

const DIST = resolve(import.meta.dirname, "../dist-app");
const RESULTS = resolve(import.meta.dirname, "../test-results");

let server: StaticServer;
let browser: Browser;
let context: BrowserContext;

beforeAll(async () => {
  if (!existsSync(join(DIST, "index.html"))) {
    throw new Error(`${DIST} is missing: run "npm run build" first`);
  }
  server = await startStaticServer(DIST, contentSecurityPolicy());
  browser = await launchChromium();
  context = browser.context;
  await acceptUsageTerms(browser.context, `${server.url}/`);
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

describe("built bundle", () => {
  it("contains no eval, which the policy refuses", () => {
    const assets = join(DIST, "assets");
    const scripts = readdirSync(assets).filter((name) => /\.m?js$/.test(name));
    expect(scripts.length).toBeGreaterThan(0);
    for (const name of scripts) {
      const text = readFileSync(join(assets, name), "utf8");
      expect(text, name).not.toMatch(/\beval\(|new Function\b/);
      // The end-to-end hooks exist only in the bundle built for those tests.
      expect(text, name).not.toContain("__kwintarTest");
    }
  });

  it.each([
    ["/sql-wasm-browser.wasm", "application/wasm"],
    ["/src/lib/db/seeds/assets_seed.json", "application/json; charset=utf-8"],
    ["/favicon.svg", "image/svg+xml"],
  ])("serves %s as %s", async (path, type) => {
    const response = await fetch(server.url + path);
    expect(response.status).toBe(200);
    expect(response.headers.get("content-type")).toBe(type);
  });
});

describe("start page", () => {
  it("opens the database and shows the dashboard inside the shell, without errors", async () => {
    const page = await context.newPage();
    const problems: string[] = [];
    page.on("console", (message) => {
      if (message.type() === "error") problems.push(`console: ${message.text()}`);
    });
    page.on("pageerror", (error) => problems.push(`page: ${error.message}`));
    await page.addInitScript(() => {
      document.addEventListener("securitypolicyviolation", (event) => {
        console.error(`CSP violation: ${event.violatedDirective} ${event.blockedURI}`);
      });
    });

    const response = await page.goto(`${server.url}/`);
    expect(response?.headers()["content-security-policy"]).toBe(contentSecurityPolicy());

    await page.getByTestId("dashboard-page").waitFor({ timeout: 20_000 });
    expect(await page.getByRole("heading", { level: 1 }).textContent()).toBe("Kwintar · Dashboard");
    expect(await page.locator("html").getAttribute("lang")).toBe("pl");

    mkdirSync(RESULTS, { recursive: true });
    await page.screenshot({ path: join(RESULTS, "start-page.png"), fullPage: true });
    expect(problems).toEqual([]);
    await page.close();
  });

  it("replaces the page with the critical notice when the seed list cannot be loaded", async () => {
    // A new user's browser: only an empty instrument table needs the seed list.
    const fresh = await launchChromium();
    const page = await fresh.context.newPage();
    const errors: string[] = [];
    page.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
    });
    await page.route("**/src/lib/db/seeds/assets_seed.json", (route) =>
      route.fulfill({ status: 404, body: "" }),
    );
    await page.goto(`${server.url}/`);
    const notice = page.locator("#db-critical-error");
    await notice.waitFor({ timeout: 20_000 });
    expect(await notice.textContent()).toBe(
      "Błąd bazy danych. Zapisane dane nie zostały zmienione — zamknij inne karty Kwintara i odśwież stronę.",
    );
    expect(await page.locator("#root").count()).toBe(0);
    expect(errors.some((text) => text.includes("[DB] Failed to initialize database:"))).toBe(true);
    await fresh.close();
  });

  it("answers a route that is not a file with the application page", async () => {
    const page = await context.newPage();
    await page.goto(`${server.url}/portfolio`);
    await page.getByTestId("portfolio-page").waitFor({ timeout: 20_000 });
    expect(await page.getByTestId("app-header-title").textContent()).toBe("Kwintar · Portfel");
    await page.close();
  });
});
