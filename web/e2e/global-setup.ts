// Starts what every end-to-end file shares: the fake network, one Chromium and one build of the
// "e2e" bundle (the page with the test hooks).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { build } from "vite";
import type { TestProject } from "vitest/node";
import { CHROMIUM_OPTIONS } from "./browser";
import { startFakeNetwork } from "./fake-network";

declare module "vitest" {
  export interface ProvidedContext {
    fakeNetworkUrl: string;
    browserEndpoint: string;
    e2eBundleDir: string;
  }
}

export default async function setup(project: TestProject) {
  const bundleDir = mkdtempSync(join(tmpdir(), "kwintar-e2e-bundle-"));
  await build({
    root: resolve(import.meta.dirname, ".."),
    mode: "e2e",
    logLevel: "error",
    build: { outDir: bundleDir, emptyOutDir: true },
  });
  const network = await startFakeNetwork();
  const browser = await chromium.launchServer(CHROMIUM_OPTIONS);
  project.provide("fakeNetworkUrl", network.url);
  project.provide("browserEndpoint", browser.wsEndpoint());
  project.provide("e2eBundleDir", bundleDir);
  return async () => {
    await browser.close();
    await network.close();
    rmSync(bundleDir, { recursive: true, force: true });
  };
}
