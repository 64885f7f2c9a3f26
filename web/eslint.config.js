// Lint rules of the page: TypeScript, React hooks and accessibility, warnings treated as errors.
import js from "@eslint/js";
import jsxA11y from "eslint-plugin-jsx-a11y";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

export default tseslint.config(
  { ignores: ["dist-app/", "node_modules/", "src/core/generated/", "test-results/"] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ["src/**/*.{ts,tsx}"],
    languageOptions: { globals: globals.browser },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      // Only src/core/ may load the module; everything else goes through its typed functions, and
      // only the platform reaches the shell's native layer.
      "no-restricted-imports": [
        "error",
        {
          paths: [
            {
              name: "zod",
              message:
                "Import z from src/platform/schema, which turns off zod's eval-based parsers.",
            },
          ],
          patterns: [
            {
              group: ["**/core/generated/*", "**/core/seam", "**/core/run", "**/core/wasm-loader"],
              message: "Use the typed functions of src/core instead of the module itself.",
            },
            {
              group: ["**/platform/native", "**/platform/shell-bridge"],
              message: "Use the platform facade (src/platform) instead of the native layer.",
            },
          ],
        },
      ],
    },
  },
  {
    // The native layer is wired in by the entry module and the stored file's shell adapter only.
    files: ["src/main.tsx", "src/platform/**/*.ts", "src/lib/db/native-storage.ts"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          paths: [
            {
              name: "zod",
              message:
                "Import z from src/platform/schema, which turns off zod's eval-based parsers.",
            },
          ],
          patterns: [
            {
              group: ["**/core/generated/*", "**/core/seam", "**/core/run", "**/core/wasm-loader"],
              message: "Use the typed functions of src/core instead of the module itself.",
            },
          ],
        },
      ],
    },
  },
  {
    files: ["src/core/**/*.ts", "src/platform/schema.ts"],
    rules: { "no-restricted-imports": "off" },
  },
  {
    files: ["src/**/*.tsx"],
    ...jsxA11y.flatConfigs.strict,
  },
  {
    files: [
      "tests/**/*.ts",
      "e2e/**/*.ts",
      "bench/**/*.mjs",
      "scripts/**/*.mjs",
      "fuzz/**/*.mjs",
      "*.config.{js,ts}",
    ],
    languageOptions: { globals: globals.node },
  },
);
