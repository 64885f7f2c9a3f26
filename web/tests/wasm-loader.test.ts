// @vitest-environment node
// Loading the real module as the page does: compiled from the response whatever the server calls
// it, and a module that cannot start is a refusal rather than a page that waits forever.
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const GLUE = resolve(import.meta.dirname, "../src/core/generated/kwintar-core.mjs");
const WASM = resolve(import.meta.dirname, "../public/sql-wasm-browser.wasm");
const built = existsSync(GLUE) && existsSync(WASM);

// A valid module that imports a function the glue does not provide.
const UNLINKABLE = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00, 0x00, 0x02, 0x0a,
  0x01, 0x01, 0x61, 0x04, 0x6e, 0x6f, 0x70, 0x65, 0x00, 0x00,
]);

function serve(body: Uint8Array<ArrayBuffer>, init: ResponseInit): void {
  vi.stubGlobal(
    "fetch",
    vi.fn(async () => new Response(body, init)),
  );
}

describe.skipIf(!built)("core module loader", () => {
  beforeEach(() => {
    // The glue is built for pages and workers; under Node it only needs to believe it is in a page.
    vi.stubGlobal("window", globalThis);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });

  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it.each(["application/wasm", "application/octet-stream"])(
    "starts the module served as %s",
    async (type) => {
      serve(new Uint8Array(readFileSync(WASM)), { headers: { "Content-Type": type } });
      const { instantiate } = await import("../src/core/wasm-loader");
      const module = await instantiate();
      const response = JSON.parse(module.UTF8ToString(module._kw_open(0, 0))) as { ok: boolean };
      expect(response.ok).toBe(true);
    },
  );

  it("starts the first instance from the compile begun as the page starts, a later one anew", async () => {
    serve(new Uint8Array(readFileSync(WASM)), { headers: { "Content-Type": "application/wasm" } });
    const { startCoreCompile } = await import("../src/core/module-compile");
    const { instantiate } = await import("../src/core/wasm-loader");
    startCoreCompile();
    startCoreCompile();
    await instantiate();
    expect(fetch).toHaveBeenCalledTimes(1);
    await instantiate();
    expect(fetch).toHaveBeenCalledTimes(2);
  });

  it("leaves a failed early compile to the load that takes it", async () => {
    serve(new Uint8Array(), { status: 404, statusText: "Not Found" });
    const { startCoreCompile } = await import("../src/core/module-compile");
    const { instantiate } = await import("../src/core/wasm-loader");
    startCoreCompile();
    await expect(instantiate()).rejects.toThrow(/Failed to load .*404/);
  });

  it("refuses a module the server does not have", async () => {
    serve(new Uint8Array(), { status: 404, statusText: "Not Found" });
    const { instantiate } = await import("../src/core/wasm-loader");
    await expect(instantiate()).rejects.toThrow(/Failed to load .*404/);
  });

  it("refuses a module that cannot start instead of waiting for it", async () => {
    serve(UNLINKABLE, { headers: { "Content-Type": "application/wasm" } });
    const { instantiate } = await import("../src/core/wasm-loader");
    await expect(instantiate()).rejects.toBeInstanceOf(WebAssembly.LinkError);
  });
});
