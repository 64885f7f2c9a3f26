// What leaves the device and what a visitor may try, in Chromium against the fake network, as a
// new user meets it: the terms and their one post, the request log and its export, the demo on
// a database of its own, and the public pages without storage.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchChromium, termsStored, type Browser } from "./browser";
import { serveE2eBundle } from "./e2e-app";
import { fakeNetworkControl } from "./fake-network";
import type { StaticServer } from "./static-server";

const fake = fakeNetworkControl(inject("fakeNetworkUrl"));

let outDir: string;
let server: StaticServer;
let browser: Browser;

beforeAll(async () => {
  outDir = mkdtempSync(join(tmpdir(), "kwintar-e2e-outside-"));
  server = await serveE2eBundle();
  browser = await launchChromium();
  await fake.reset();
}, 180_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

/** The stored "kwintar.db" of the origin as base64, or null when there is none. */
function storedImage(page: Page): Promise<string | null> {
  return page.evaluate(async () => {
    try {
      const root = await navigator.storage.getDirectory();
      const file = await (await root.getFileHandle("kwintar.db")).getFile();
      const bytes = new Uint8Array(await file.arrayBuffer());
      let text = "";
      for (const byte of bytes) text += String.fromCharCode(byte);
      return btoa(text);
    } catch {
      return null;
    }
  });
}

async function formPosts() {
  return (await fake.requests()).filter((request) => request.path.includes("/formResponse"));
}

describe("a new user", () => {
  let page: Page;
  const problems: string[] = [];

  it("sees only the terms, and accepting them sends exactly one post", async () => {
    page = await browser.context.newPage();
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("console", (message) => {
      if (message.type() === "error") problems.push(message.text());
    });
    await page.goto(`${server.url}/`);
    await page.getByTestId("usage-terms-gate").waitFor({ timeout: 20_000 });
    expect(await page.getByTestId("app-header-title").count()).toBe(0);
    expect(await formPosts()).toEqual([]);

    await page.getByTestId("usage-terms-accept").click();
    await page.getByTestId("app-header-title").waitFor({ timeout: 20_000 });
    await expect.poll(formPosts, { timeout: 10_000 }).toHaveLength(1);
    const [post] = await formPosts();
    expect(post?.path).toContain("entry.1000001=start");
    expect(post?.path).toMatch(/entry\.1000005=\d+\.\d+\.\d+%2B/);

    // Nothing more is posted on a later start: the terms are remembered once the image is saved.
    await expect
      .poll(() => termsStored(browser.context, server.url), { timeout: 15_000 })
      .toBe(true);
    await page.reload();
    await page.getByTestId("app-header-title").waitFor({ timeout: 20_000 });
    await page.waitForTimeout(500);
    expect(await formPosts()).toHaveLength(1);
    expect(
      await page.evaluate(() => window.__kwintarTest?.requestLog().map((row) => row.purpose)),
    ).toContain("usage-signal");
  });

  it("finds every request made in the request log, and in its export", async () => {
    await page.goto(`${server.url}/settings/network-log`);
    await page.getByTestId("network-log-table").waitFor({ timeout: 20_000 });
    const seen = await fake.requests();
    const rows = page.getByTestId("network-log-row");
    await expect.poll(() => rows.count(), { timeout: 5_000 }).toBe(seen.length);
    const urls = await page.evaluate(() =>
      window.__kwintarTest?.requestLog().map((row) => row.url),
    );
    const paths = (urls ?? []).map((url) => {
      const parsed = new URL(url);
      return `${parsed.hostname}${parsed.pathname}${parsed.search}`;
    });
    expect(paths.sort()).toEqual(seen.map((request) => `${request.host}${request.path}`).sort());
    const usageRow = rows.filter({ hasText: "Sygnał używania" });
    expect(await usageRow.getByTestId("network-log-status").textContent()).toBe(
      "wysłano (bez odpowiedzi)",
    );

    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByTestId("network-log-export-btn").click(),
    ]);
    expect(download.suggestedFilename()).toMatch(/^kwintar-log-zapytan-\d{4}-\d{2}-\d{2}\.csv$/);
    const saved = join(outDir, "request-log.csv");
    await download.saveAs(saved);
    const csv = readFileSync(saved, "utf8");
    const lines = csv
      .replace(/^\uFEFF/, "")
      .split("\r\n")
      .filter(Boolean);
    expect(lines).toHaveLength(seen.length + 1);
    expect(csv).toContain('"Sygnał używania"');
    expect(problems).toEqual([]);
    await page.close();
  });

  it("tries the demo and finds the own database untouched afterwards", async () => {
    const reader = await browser.context.newPage();
    await reader.goto(`${server.url}/pomoc`);
    const before = await storedImage(reader);
    expect(before).not.toBeNull();

    const demo = await browser.context.newPage();
    const errors: string[] = [];
    demo.on("pageerror", (error) => errors.push(error.message));
    await demo.goto(`${server.url}/demo`);
    await demo.getByTestId("demo-bar").waitFor({ timeout: 20_000 });
    expect(await demo.getByTestId("usage-terms-gate").count()).toBe(0);
    expect(await demo.evaluate(() => window.__kwintarTest?.summary())).toEqual({
      assets: 8,
      accounts: 3,
    });
    for (const path of ["/portfolio", "/rebalancing", "/settings/o-kwintaru", "/debug"]) {
      await demo.goto(`${server.url}/demo${path}`);
      await demo.getByTestId("demo-bar").waitFor({ timeout: 20_000 });
    }
    await demo.getByText("Transactions: 64").waitFor({ timeout: 20_000 });
    await demo.goto(`${server.url}/demo/settings/o-kwintaru`);
    await demo.getByTestId("demo-locked-note").first().waitFor({ timeout: 20_000 });
    await demo.waitForTimeout(1500);
    expect(errors).toEqual([]);
    await demo.close();

    expect(await storedImage(reader)).toBe(before);
    expect(await formPosts()).toHaveLength(1);
    await reader.close();
  });
});

describe("the public pages", () => {
  it("/pomoc/ shows the help and touches no storage", async () => {
    const fresh = await launchChromium();
    try {
      const page = await fresh.context.newPage();
      const requested: string[] = [];
      page.on("request", (request) => requested.push(new URL(request.url()).pathname));
      await page.goto(`${server.url}/pomoc/`);
      await page.getByTestId("manual-page").waitFor({ timeout: 20_000 });
      expect(await page.getByTestId("manual-section-backup").textContent()).toContain(
        "Dane są tylko w tej przeglądarce",
      );
      await page.getByTestId("public-nav-privacy").click();
      await page.getByTestId("privacy-page").waitFor();
      expect(await page.getByTestId("privacy-destinations").locator("li").count()).toBe(4);
      expect(await page.textContent("body")).toContain("w tej przeglądarce, na tym urządzeniu");
      await page.waitForTimeout(500);

      expect(requested.some((path) => path.endsWith(".wasm"))).toBe(false);
      const storage = await page.evaluate(async () => {
        const root = await navigator.storage.getDirectory();
        const names: string[] = [];
        for await (const name of (root as unknown as { keys(): AsyncIterable<string> }).keys()) {
          names.push(name);
        }
        return { files: names, local: localStorage.length, session: sessionStorage.length };
      });
      expect(storage).toEqual({ files: [], local: 0, session: 0 });
    } finally {
      await fresh.close();
    }
  });
});
