// Instantiates the real core module: fetches the engine from the page's origin and hands the bytes to the glue.
import createKwintarCore from "./generated/kwintar-core.mjs";
import type { KwintarCoreModule } from "./abi";

export const CORE_WASM_URL = "/sql-wasm-browser.wasm";

export async function instantiate(): Promise<KwintarCoreModule> {
  const response = await fetch(CORE_WASM_URL);
  if (!response.ok) {
    throw new Error(`Failed to load ${CORE_WASM_URL}: ${response.status} ${response.statusText}`);
  }
  const wasmBinary = new Uint8Array(await response.arrayBuffer());
  return createKwintarCore({
    wasmBinary,
    print: (text) => console.info(text),
    printErr: (text) => console.warn(text),
  });
}
