// The net worth of the bench portfolio end to end through the seam in Chromium: the page's own
// wrappers over the built module, from the question of which prices are needed, through the
// answers, to the breakdown; against the native figure of the same calls (kwintar_core_bench
// writes both the workload and the database image).
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { build } from "vite";
import { expect, it } from "vitest";
import { CHROMIUM_OPTIONS } from "../e2e/browser";
import type { PriceAnswer } from "../src/core";
import type { NetWorthBenchArgs } from "./networth-page";

// Chromium compiles a module's functions as they are first called and optimises the hot ones
// only after they have run a while: the first calculation after loading (reported as "first")
// is far slower than later ones, which settle after about fifteen. Once optimised, the code is
// kept with the cached module a little later; a reload then starts from it ("returning").
const WARMUPS = 20;
const CACHE_WRITE_MS = 3000;
const RUNS = 5;
const ROOT = resolve(import.meta.dirname, "..");
const WORKLOAD = resolve(ROOT, "../build/core-bench/workload.json");
const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".db": "application/octet-stream",
};

interface WorkloadGroup {
  title: string;
  nativeMs: number;
  calls: { name: string; args: string }[];
  image?: string;
}

it("times the net worth through the seam in Chromium", async () => {
  const groups = JSON.parse(readFileSync(WORKLOAD, "utf8")) as WorkloadGroup[];
  const group = groups.find((g) => g.title === "networth");
  const calculate = group?.calls.find((call) => call.name === "networth.calculate");
  if (!group?.image || !calculate) throw new Error(`${WORKLOAD} holds no net worth with an image`);
  const { today, now, prices } = JSON.parse(calculate.args) as {
    today: string;
    now: number;
    prices: Record<string, PriceAnswer>;
  };

  const dir = mkdtempSync(join(tmpdir(), "kwintar-networth-bench-"));
  const server = createServer((request, response) => {
    const name = new URL(request.url ?? "/", "http://127.0.0.1").pathname.slice(1) || "index.html";
    try {
      const body = readFileSync(join(dir, name.replaceAll("/", "")));
      // The module as the product serves it: kept, and revalidated on every load.
      const cache = name.endsWith(".wasm") ? { "Cache-Control": "no-cache", ETag: '"bench"' } : {};
      if (cache.ETag && request.headers["if-none-match"] === cache.ETag) {
        response.writeHead(304, cache).end();
        return;
      }
      response.writeHead(200, { "Content-Type": TYPES[extname(name)] ?? "text/plain", ...cache });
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
          entry: join(ROOT, "bench/networth-page.ts"),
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
    // The workload names the image as the bench script passed it, relative to the repository.
    copyFileSync(resolve(ROOT, "..", group.image), join(dir, "networth.db"));
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    const { port } = server.address() as AddressInfo;

    const browser = await chromium.launch(CHROMIUM_OPTIONS);
    try {
      const page = await browser.newPage();
      await page.goto(`http://127.0.0.1:${port}/`);
      const measure = async (warmups: number, runs: number): Promise<number[]> => {
        await page.waitForFunction(() => window.kwintarNetWorthBench !== undefined);
        const args: NetWorthBenchArgs = { warmups, runs, today, now, answers: prices };
        return page.evaluate(async (a) => {
          const run = window.kwintarNetWorthBench;
          if (!run) throw new Error("The bench page did not load");
          return run(a);
        }, args);
      };
      const times = await measure(WARMUPS, RUNS);
      await page.waitForTimeout(CACHE_WRITE_MS);
      await page.reload();
      const [returning = Number.NaN] = await measure(0, 1);
      const [first = Number.NaN] = times;
      const best = Math.min(...times.slice(WARMUPS));
      console.log(
        `networth-page-ms ${best.toFixed(1)} native ${group.nativeMs.toFixed(1)} ratio ${(best / group.nativeMs).toFixed(2)} first ${first.toFixed(1)} returning ${returning.toFixed(1)}`,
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
