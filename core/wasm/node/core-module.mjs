// Loads the built WebAssembly module under Node and speaks its C ABI, for tests and benchmarks.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const defaultBuildDir =
  process.env.KWINTAR_CORE_WASM_DIR ?? join(repoRoot, 'build/core-wasm');

// The glue is built for the web, where the page fetches the module itself and passes it in.
export async function loadCore(buildDir = defaultBuildDir) {
  const { default: createKwintarCore } = await import(
    pathToFileURL(join(buildDir, 'kwintar-core.mjs')).href
  );
  return createKwintarCore({ wasmBinary: readFileSync(join(buildDir, 'kwintar-core.wasm')) });
}

function withText(mod, text, fn) {
  const size = mod.lengthBytesUTF8(text) + 1;
  const ptr = mod._malloc(size);
  try {
    mod.stringToUTF8(text, ptr, size);
    return fn(ptr);
  } finally {
    mod._free(ptr);
  }
}

// Runs a named command; returns the parsed response record.
export function call(mod, name, args = {}) {
  return callText(mod, name, JSON.stringify(args));
}

// Runs a named command with the argument text exactly as given.
export function callText(mod, name, argsText) {
  return withText(mod, name, (namePtr) =>
    withText(mod, argsText, (argsPtr) =>
      JSON.parse(mod.UTF8ToString(mod._kw_call(namePtr, argsPtr))),
    ),
  );
}

// Opens a database from image bytes (none: an empty database); returns the response record.
export function open(mod, bytes) {
  if (!bytes || bytes.length === 0) return JSON.parse(mod.UTF8ToString(mod._kw_open(0, 0)));
  const ptr = mod._malloc(bytes.length);
  try {
    mod.HEAPU8.set(bytes, ptr);
    return JSON.parse(mod.UTF8ToString(mod._kw_open(ptr, bytes.length)));
  } finally {
    mod._free(ptr);
  }
}

// Exports the open database: the response record and a copy of the image (the bytes belong to
// the core until its next call).
export function exportImage(mod) {
  const response = JSON.parse(mod.UTF8ToString(mod._kw_export()));
  if (!response.ok) return { response, bytes: null };
  const ptr = mod._kw_out_data();
  return { response, bytes: mod.HEAPU8.slice(ptr, ptr + mod._kw_out_size()) };
}
