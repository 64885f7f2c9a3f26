// The dashboard's performance data of the returns bench portfolio (200 instruments, ten years of
// daily closes) in Chromium through the page's seam wrappers, on the main thread, against the
// native figure of the same command; and the export of the image that the worker path takes on
// the main thread instead (kwintar_returns_bench writes the image and the arguments).
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { build } from "vite";
import { expect, it } from "vitest";
import { CHROMIUM_OPTIONS } from "../e2e/browser";
import type { PerformanceDataArgs } from "../src/core";
import type { PerformanceBenchArgs } from "./performance-page";

const RUNS = 5;
const ROOT = resolve(import.meta.dirname, "..");
const IMAGE = resolve(ROOT, "../build/core-bench/returns.db");
const ARGS = resolve(ROOT, "../build/core-bench/returns-args.json");
const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".db": "application/octet-stream",
};

it("times the performance data in Chromium", async () => {
  const { args, nativeMs } = JSON.parse(readFileSync(ARGS, "utf8")) as {
    args: PerformanceDataArgs;
    nativeMs: number;
  };

  const dir = mkdtempSync(join(tmpdir(), "kwintar-returns-bench-"));
  const server = createServer((request, response) => {
    const name = new URL(request.url ?? "/", "http://127.0.0.1").pathname.slice(1) || "index.html";
    try {
      const body = readFileSync(join(dir, name.replaceAll("/", "")));
      response.writeHead(200, { "Content-Type": TYPES[extname(name)] ?? "text/plain" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  try {
    await build({
      configFile: false,
      logLevel: "silent",
      build: {
        outDir: dir,
        emptyOutDir: false,
        target: "es2022",
        lib: {
          entry: join(ROOT, "bench/performance-page.ts"),
          formats: ["es"],
          fileName: () => "page.js",
        },
      },
    });
    writeFileSync(
      join(dir, "index.html"),
      '<!doctype html><meta charset="utf-8"><script type="module" src="/page.js"></script>',
    );
    copyFileSync(join(ROOT, "public/sql-wasm-browser.wasm"), join(dir, "sql-wasm-browser.wasm"));
    copyFileSync(IMAGE, join(dir, "returns.db"));
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    const { port } = server.address() as AddressInfo;

    const browser = await chromium.launch(CHROMIUM_OPTIONS);
    try {
      const page = await browser.newPage();
      await page.goto(`http://127.0.0.1:${port}/`);
      await page.waitForFunction(() => window.kwintarPerformanceBench !== undefined);
      const benchArgs: PerformanceBenchArgs = { runs: RUNS, args };
      const times = await page.evaluate(async (a) => {
        const run = window.kwintarPerformanceBench;
        if (!run) throw new Error("The bench page did not load");
        return run(a);
      }, benchArgs);
      const best = Math.min(...times.compute);
      const snapshot = Math.min(...times.snapshot);
      console.log(
        `performance-page-ms ${best.toFixed(1)} native ${nativeMs.toFixed(1)} ratio ${(best / nativeMs).toFixed(2)} snapshot-ms ${snapshot.toFixed(1)} image-mb ${(times.imageBytes / 1048576).toFixed(1)}`,
      );
      expect(best).toBeGreaterThan(0);
    } finally {
      await browser.close();
    }
  } finally {
    server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
