// Build of the page into dist-app/: React, Tailwind, and the seed list kept at the address the page fetches it from.
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig, type Plugin } from "vite";
import { developmentContentSecurityPolicy } from "./e2e/csp";
import { decryptToolPlugin } from "./decrypt-tool.build.ts";

const SEED_PATH = "src/lib/db/seeds/assets_seed.json";

/**
 * The dev server serves the seed list from its source path already; the build must place a copy
 * at the same path, since the page fetches it at run time rather than importing it.
 */
function seedListAsset(): Plugin {
  return {
    name: "kwintar-seed-list",
    apply: "build",
    generateBundle() {
      this.emitFile({
        type: "asset",
        fileName: SEED_PATH,
        source: readFileSync(fileURLToPath(new URL(SEED_PATH, import.meta.url))),
      });
    },
  };
}

/** The short source revision of this build, or "dev" outside a git checkout. */
function sourceRevision(): string {
  try {
    const revision = execFileSync("git", ["rev-parse", "--short", "HEAD"], {
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
    }).trim();
    return revision || "dev";
  } catch {
    return "dev";
  }
}

export default defineConfig(({ mode }) => ({
  define: {
    __KWINTAR_REVISION__: JSON.stringify(sourceRevision()),
    // The end-to-end build names the ".test" hosts of the configuration, which its tests route
    // to a loopback fake; no other build does.
    __KWINTAR_TEST_HOSTS__: JSON.stringify(mode === "e2e"),
  },
  plugins: [react(), tailwindcss(), seedListAsset(), decryptToolPlugin()],
  // The performance worker loads the core module by dynamic import, which needs module output.
  worker: { format: "es" },
  // The development server sends the development policy, so that a policy fault shows early.
  server: { headers: { "Content-Security-Policy": developmentContentSecurityPolicy() } },
  build: {
    outDir: "dist-app",
    emptyOutDir: true,
    target: "es2022",
    // The policy allows fonts only from the page's own origin, so a font must stay a file
    // rather than become a data: address.
    assetsInlineLimit: (file) => (file.endsWith(".woff2") ? false : undefined),
  },
}));
