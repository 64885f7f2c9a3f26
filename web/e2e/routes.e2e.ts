// Every route inside the shell at a phone and a desktop size: titles, active entries, the settings pages, the demo, the theme and the version.
import { existsSync, mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { acceptUsageTerms, launchChromium, type Browser } from "./browser";
import { contentSecurityPolicy } from "./csp";
import { startStaticServer, type StaticServer } from "./static-server";

const DIST = resolve(import.meta.dirname, "../dist-app");
const RESULTS = resolve(import.meta.dirname, "../test-results");

const VIEWPORTS = [
  { name: "phone", width: 375, height: 812 },
  { name: "desktop", width: 1280, height: 800 },
] as const;

const SECTIONS = [
  ["konta", "Konta i portfele"],
  ["ceny", "Źródła cen"],
  ["dane", "Kopie i bezpieczeństwo"],
  ["wyglad", "Wygląd"],
  ["konserwacja", "Konserwacja"],
  ["o-kwintaru", "O Kwintaru"],
] as const;

// path, page test id, header title, label of the active menu entry (null: none)
const ROUTES: [string, string, string, string | null][] = [
  ["/", "dashboard-page", "Kwintar · Dashboard", "Dashboard"],
  ["/portfolio", "portfolio-page", "Kwintar · Portfel", "Portfel"],
  ["/portfolio/gotowka", "cash-ledger-page", "Kwintar · Portfel", "Portfel"],
  ["/rebalancing", "rebalancing-page", "Kwintar", "Rebalansowanie"],
  ["/dividends", "dividends-page", "Kwintar", "Dywidendy"],
  ["/debug", "debug-page", "Kwintar", null],
  ["/settings", "settings-group-konta", "Kwintar", "Ustawienia"],
  ...SECTIONS.map(([slug]): [string, string, string, string | null] => [
    `/settings/${slug}`,
    `settings-section-${slug}`,
    "Kwintar",
    "Ustawienia",
  ]),
  ["/settings/network-log", "network-log-page", "Kwintar", "Ustawienia"],
  ["/settings/ceny/stan", "price-status-page", "Kwintar", "Ustawienia"],
];

let server: StaticServer;
let browser: Browser;

beforeAll(async () => {
  if (!existsSync(join(DIST, "index.html"))) {
    throw new Error(`${DIST} is missing: run "npm run build" first`);
  }
  server = await startStaticServer(DIST, contentSecurityPolicy());
  browser = await launchChromium();
  await acceptUsageTerms(browser.context, `${server.url}/`);
  mkdirSync(RESULTS, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

async function openPage(viewport: {
  width: number;
  height: number;
}): Promise<{ page: Page; problems: string[] }> {
  const page = await browser.context.newPage();
  await page.setViewportSize(viewport);
  const problems: string[] = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page: ${error.message}`));
  return { page, problems };
}

async function activeEntry(page: Page): Promise<string | null> {
  const active = page
    .getByRole("navigation", { name: "Menu główne" })
    .locator('[aria-current="page"]');
  if ((await active.count()) === 0) return null;
  return active.evaluate((link) => link.getAttribute("aria-label") ?? link.textContent);
}

function pathOf(page: Page): string {
  return new URL(page.url()).pathname;
}

describe.each(VIEWPORTS)("at $width x $height", (viewport) => {
  it("renders every route inside the shell with its header title and active entry", async () => {
    const { page, problems } = await openPage(viewport);
    for (const [path, testId, title, active] of ROUTES) {
      for (const base of ["", "/demo"]) {
        await page.goto(`${server.url}${base}${path === "/" && base ? "" : path}`);
        await page.getByTestId(testId).waitFor({ timeout: 20_000 });
        expect(await page.getByTestId("app-header-title").textContent(), base + path).toBe(title);
        expect(await activeEntry(page), base + path).toBe(active);
        expect(await page.getByTestId("demo-bar").count(), base + path).toBe(base ? 1 : 0);
      }
    }
    expect(problems).toEqual([]);
    await page.close();
  });

  it.each(["", "/demo"])(
    "replaces an unknown settings path%s with the index, leaving no history entry",
    async (base) => {
      const { page } = await openPage(viewport);
      await page.goto(`${server.url}${base}/portfolio`);
      await page.getByTestId("portfolio-page").waitFor({ timeout: 20_000 });
      await page.goto(`${server.url}${base}/settings/xyz`);
      await page.getByTestId("settings-group-konta").waitFor({ timeout: 20_000 });
      expect(pathOf(page)).toBe(`${base}/settings`);
      await page.goBack();
      await page.getByTestId("portfolio-page").waitFor({ timeout: 20_000 });
      expect(pathOf(page)).toBe(`${base}/portfolio`);
      await page.close();
    },
  );

  it("shows the shell with an empty content area for a path that matches nothing", async () => {
    const { page } = await openPage(viewport);
    await page.goto(`${server.url}/nie-ma-takiej`);
    await page.getByTestId("app-header-title").waitFor({ timeout: 20_000 });
    expect(await page.getByTestId("app-content").innerHTML()).toBe("");
    await page.close();
  });

  it("lists the six settings sections in order; each opens and its back link returns", async () => {
    const { page } = await openPage(viewport);
    await page.goto(`${server.url}/settings`);
    await page.getByTestId("settings-group-konta").waitFor({ timeout: 20_000 });
    const entries = page.locator('[data-testid^="settings-group-"]');
    expect(
      await entries.evaluateAll((links) => links.map((link) => link.dataset["testid"])),
    ).toEqual(SECTIONS.map(([slug]) => `settings-group-${slug}`));
    await page.screenshot({ path: join(RESULTS, `settings-${viewport.name}.png`), fullPage: true });

    for (const [slug, title] of SECTIONS) {
      await page.getByTestId(`settings-group-${slug}`).click();
      await page.getByTestId(`settings-section-${slug}`).waitFor();
      expect(pathOf(page)).toBe(`/settings/${slug}`);
      expect(await page.getByRole("heading", { level: 2 }).textContent()).toBe(title);
      await page.getByRole("link", { name: "Wróć do listy ustawień" }).click();
      await page.getByTestId("settings-group-konta").waitFor();
      expect(pathOf(page)).toBe("/settings");
    }
    await page.close();
  });

  it("keeps the last element of a long page clear of the menu", async () => {
    const { page } = await openPage(viewport);
    await page.goto(`${server.url}/settings`);
    await page.getByTestId("settings-group-o-kwintaru").waitFor({ timeout: 20_000 });
    // Stretch the page well past the viewport, then look at its very end.
    await page.getByTestId("settings-group-konta").evaluate((entry) => {
      (entry as HTMLElement).style.minHeight = "2000px";
    });
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    const last = await page.getByTestId("settings-group-o-kwintaru").boundingBox();
    const menu = await page.getByRole("navigation", { name: "Menu główne" }).boundingBox();
    expect(last && menu).toBeTruthy();
    if (!last || !menu) return;
    expect(last.y + last.height).toBeLessThanOrEqual(viewport.height);
    if (viewport.width < 768) {
      // The menu is fixed to the bottom edge, over the content.
      expect(menu.y + menu.height).toBeCloseTo(viewport.height, 0);
      expect(last.y + last.height).toBeLessThanOrEqual(menu.y);
    } else {
      expect(menu.y + menu.height).toBeLessThan(last.y);
    }
    await page.close();
  });

  it("shows the version with the build's revision on the about page", async () => {
    const { page } = await openPage(viewport);
    await page.goto(`${server.url}/settings/o-kwintaru`);
    const version = page.getByTestId("app-version");
    await version.waitFor({ timeout: 20_000 });
    expect(await version.textContent()).toMatch(/^Wersja v0\.325\.1844\+([0-9a-f]{7,}|dev)$/);
    const links: [string, string][] = [
      ["settings-link-manual", "/pomoc"],
      ["settings-link-sources", "/zrodla"],
      ["settings-link-privacy", "/prywatnosc"],
    ];
    for (const [testId, href] of links) {
      const link = page.getByTestId(testId);
      expect([await link.getAttribute("href"), await link.getAttribute("target")]).toEqual([
        href,
        "_blank",
      ]);
    }
    await page.screenshot({ path: join(RESULTS, `about-${viewport.name}.png`), fullPage: true });
    await page.close();
  });
});

describe("theme and demo", () => {
  it("follows the system's dark scheme without a reload", async () => {
    const { page } = await openPage(VIEWPORTS[0]);
    await page.emulateMedia({ colorScheme: "light" });
    await page.goto(`${server.url}/`);
    await page.getByTestId("dashboard-page").waitFor({ timeout: 20_000 });
    await page.screenshot({ path: join(RESULTS, "dashboard-phone-light.png") });
    const isDark = () => page.evaluate(() => document.documentElement.classList.contains("dark"));
    expect(await isDark()).toBe(false);
    await page.evaluate(() => Object.assign(window, { notReloaded: true }));

    await page.emulateMedia({ colorScheme: "dark" });
    await expect.poll(isDark).toBe(true);
    const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    await page.emulateMedia({ colorScheme: "light" });
    await expect.poll(isDark).toBe(false);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).not.toBe(
      background,
    );
    expect(await page.evaluate(() => "notReloaded" in window)).toBe(true);
    await page.emulateMedia({ colorScheme: "dark" });
    await expect.poll(isDark).toBe(true);
    await page.screenshot({ path: join(RESULTS, "dashboard-phone-dark.png") });
    await page.close();
  });

  it("applies a stored dark preference at start", async () => {
    const { page } = await openPage(VIEWPORTS[1]);
    await page.emulateMedia({ colorScheme: "light" });
    await page.addInitScript(() => window.localStorage.setItem("kwintar-theme", "dark"));
    await page.goto(`${server.url}/portfolio`);
    await page.getByTestId("portfolio-page").waitFor({ timeout: 20_000 });
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(
      true,
    );
    await page.screenshot({ path: join(RESULTS, "portfolio-desktop-dark.png") });
    await page.close();
  });

  it("the demo keeps its links below /demo, locks the data sections and leaves to /", async () => {
    const { page, problems } = await openPage(VIEWPORTS[1]);
    await page.goto(`${server.url}/demo`);
    await page.getByTestId("demo-bar").waitFor({ timeout: 20_000 });
    await page.screenshot({ path: join(RESULTS, "demo-desktop.png") });
    await page.getByRole("link", { name: "Otwórz rebalancing" }).click();
    await page.getByTestId("rebalancing-page").waitFor();
    expect(pathOf(page)).toBe("/demo/rebalancing");
    await page.getByRole("link", { name: "Dodaj fikcyjny instrument" }).click();
    await page.getByTestId("portfolio-page").waitFor();
    // The link opens Quick Add once and leaves the plain address behind.
    await expect
      .poll(() => page.getByTestId("portfolio-action-add").getAttribute("aria-pressed"))
      .toBe("true");
    expect(pathOf(page)).toBe("/demo/portfolio");
    expect(new URL(page.url()).search).toBe("");

    await page.goto(`${server.url}/demo/settings/dane`);
    await page.getByTestId("settings-section-dane").waitFor({ timeout: 20_000 });
    expect(await page.getByTestId("demo-locked-note").allTextContents()).toEqual([
      "Niedostępne w demo.",
      "Niedostępne w demo.",
    ]);
    await page.goto(`${server.url}/demo/settings/o-kwintaru`);
    await page.getByTestId("app-version").waitFor({ timeout: 20_000 });
    expect(await page.getByTestId("demo-locked-note").count()).toBe(1);
    // The public pages are outside the demo's router.
    expect(await page.getByTestId("settings-link-manual").getAttribute("href")).toBe("/pomoc");

    await page.getByTestId("demo-exit").click();
    await page.waitForURL(`${server.url}/`);
    await page.getByTestId("dashboard-page").waitFor({ timeout: 20_000 });
    expect(await page.getByTestId("demo-bar").count()).toBe(0);
    expect(problems).toEqual([]);
    await page.close();
  });

  it.each(["/pomoc", "/pomoc/", "/zrodla", "/prywatnosc"])(
    "%s starts the public pages without the application",
    async (path) => {
      const { page } = await openPage(VIEWPORTS[0]);
      await page.goto(`${server.url}${path}`);
      await page.getByTestId("public-app").waitFor({ timeout: 20_000 });
      expect(await page.locator("#app-loading, [data-testid=app-header-title]").count()).toBe(0);
      await page.close();
    },
  );
});
