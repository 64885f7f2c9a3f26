// Instantiates the real core module: compiles the engine from the page's origin and hands it to the glue.
import createKwintarCore from "./generated/kwintar-core.mjs";
import type { KwintarCoreModule } from "./abi";

export const CORE_WASM_URL = "/sql-wasm-browser.wasm";

async function fetchCore(): Promise<Response> {
  const response = await fetch(CORE_WASM_URL);
  if (!response.ok) {
    throw new Error(`Failed to load ${CORE_WASM_URL}: ${response.status} ${response.statusText}`);
  }
  return response;
}

/**
 * Compiles while the bytes arrive. Compiling from the response also lets the browser keep the
 * optimised code with its cached copy of the module, so a later visit does not compile again.
 * A server that does not label the module as WebAssembly, or a browser that cannot compile from
 * it, gets the compile from bytes.
 */
async function compileCore(): Promise<WebAssembly.Module> {
  const response = await fetchCore();
  const type = response.headers.get("Content-Type") ?? "";
  if (typeof WebAssembly.compileStreaming === "function" && type.startsWith("application/wasm")) {
    try {
      return await WebAssembly.compileStreaming(response);
    } catch {
      // The body is spent: the bytes are fetched again below.
    }
    return WebAssembly.compile(await (await fetchCore()).arrayBuffer());
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

export async function instantiate(): Promise<KwintarCoreModule> {
  const module = await compileCore();
  return new Promise<KwintarCoreModule>((resolve, reject) => {
    createKwintarCore({
      // The glue would otherwise wait forever on an instance that failed to start.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(module, imports).then(
          (instance) => receive(instance, module),
          reject,
        );
        return {};
      },
      print: (text) => console.info(text),
      printErr: (text) => console.warn(text),
    }).then(resolve, reject);
  });
}
