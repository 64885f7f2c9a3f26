// End-to-end tests: the built page in Chromium, served by a small local server.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    // The loopback stand-in for every outside host, shared by all files.
    globalSetup: ["e2e/global-setup.ts"],
    // One file at a time: the fake network's switches and the shared browser are global state,
    // and a file that sets a fault or loads the machine must not slow another file's start-up.
    fileParallelism: false,
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    reporters: ["verbose"],
  },
});
