// The offline decryption page's own build: its entry bundled into one inline script, offered to the page as a virtual module.
import { fileURLToPath } from "node:url";
import { build, type Plugin, type Rollup } from "vite";
import { decryptToolDocument } from "./src/protection/decrypt-tool/document.ts";

const ENTRY = fileURLToPath(new URL("src/protection/decrypt-tool/main.ts", import.meta.url));
const VIRTUAL_ID = "virtual:kwintar-decrypt-tool";
const RESOLVED_ID = `\0${VIRTUAL_ID}`;

/** Builds the whole page: the tool's entry and the shared crypto module as one minified script. */
export async function buildDecryptToolHtml(): Promise<string> {
  const result = await build({
    configFile: false,
    logLevel: "silent",
    build: {
      write: false,
      target: "es2020",
      minify: true,
      lib: {
        entry: ENTRY,
        formats: ["iife"],
        name: "kwintarDecryptTool",
        fileName: () => "tool.js",
      },
    },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
  const chunk = outputs.flatMap((output) => output.output).find((item) => item.type === "chunk");
  if (!chunk || chunk.type !== "chunk") throw new Error("The decryption tool built no script");
  return decryptToolDocument(chunk.code);
}

/** Serves `virtual:kwintar-decrypt-tool`: the page's text, built once per run. */
export function decryptToolPlugin(): Plugin {
  let html: Promise<string> | null = null;
  return {
    name: "kwintar-decrypt-tool",
    resolveId: (id) => (id === VIRTUAL_ID ? RESOLVED_ID : null),
    async load(id) {
      if (id !== RESOLVED_ID) return null;
      html ??= buildDecryptToolHtml();
      return `export default ${JSON.stringify(await html)};`;
    },
  };
}
