// Starts what every end-to-end file shares: the fake network and one Chromium.
import { chromium } from "playwright-core";
import type { TestProject } from "vitest/node";
import { CHROMIUM_OPTIONS } from "./browser";
import { startFakeNetwork } from "./fake-network";

declare module "vitest" {
  export interface ProvidedContext {
    fakeNetworkUrl: string;
    browserEndpoint: string;
  }
}

export default async function setup(project: TestProject) {
  const network = await startFakeNetwork();
  const browser = await chromium.launchServer(CHROMIUM_OPTIONS);
  project.provide("fakeNetworkUrl", network.url);
  project.provide("browserEndpoint", browser.wsEndpoint());
  return async () => {
    await browser.close();
    await network.close();
  };
}
