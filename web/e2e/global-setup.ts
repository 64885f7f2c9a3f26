// Starts the fake network once for every end-to-end file and hands its address to them.
import type { TestProject } from "vitest/node";
import { startFakeNetwork } from "./fake-network";

declare module "vitest" {
  export interface ProvidedContext {
    fakeNetworkUrl: string;
  }
}

export default async function setup(project: TestProject) {
  const network = await startFakeNetwork();
  project.provide("fakeNetworkUrl", network.url);
  return () => network.close();
}
