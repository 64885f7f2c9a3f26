// Benchmarks that need the page's TypeScript and a browser: run by scripts/bench.sh, never by the tests.
import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["bench/**/*.bench-run.ts"],
    environment: "node",
    testTimeout: 300_000,
    hookTimeout: 120_000,
    reporters: ["dot"],
  },
});
