// Fetches and compiles the core module from the page's origin; the page starts this as early as it
// can, so that the compile runs while the page's own code loads.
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

let early: Promise<WebAssembly.Module> | null = null;

/** Starts the fetch and compile ahead of the first load, which takes the result. */
export function startCoreCompile(): void {
  early ??= compileCore();
  // A failure is reported by the load that takes it.
  early.catch(() => undefined);
}

/**
 * The compiled module for a new instance: the early compile for the first one, a compile of its
 * own for any later one (a fresh instance after a fault does not reuse what may have failed).
 */
export function takeCompiledCore(): Promise<WebAssembly.Module> {
  const compiled = early ?? compileCore();
  early = null;
  return compiled;
}
