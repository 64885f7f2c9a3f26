// The portfolio valuation cases of the native tests, run through the built WebAssembly module.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const buildDir = process.env.KWINTAR_CORE_WASM_DIR ?? join(root, 'build/core-wasm');

async function loadCore() {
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

function call(mod, name, args) {
  return withText(mod, name, (namePtr) =>
    withText(mod, JSON.stringify(args), (argsPtr) =>
      JSON.parse(mod.UTF8ToString(mod._kw_call(namePtr, argsPtr))),
    ),
  );
}

// Every key of `expected` holds the same value in `actual`; arrays match element by element.
function assertSubset(expected, actual, where) {
  if (Array.isArray(expected)) {
    assert.ok(Array.isArray(actual), where);
    assert.equal(actual.length, expected.length, where);
    expected.forEach((item, i) => assertSubset(item, actual[i], `${where}[${i}]`));
  } else if (expected !== null && typeof expected === 'object') {
    assert.ok(actual !== null && typeof actual === 'object', where);
    for (const [key, value] of Object.entries(expected)) {
      assert.ok(key in actual, `${where}.${key} missing`);
      assertSubset(value, actual[key], `${where}.${key}`);
    }
  } else {
    assert.equal(actual, expected, where);
  }
}

test('the module values the shared portfolio cases as the native core does', async () => {
  const mod = await loadCore();
  const cases = JSON.parse(
    readFileSync(join(root, 'core/tests/fixtures/valuation_cases.json'), 'utf8'),
  );
  for (const c of cases) {
    const response = call(mod, 'valuation.portfolio', c.args);
    if (c.error) {
      assert.equal(response.ok, false, c.name);
      assert.equal(response.error.message, c.error, c.name);
      continue;
    }
    assert.equal(response.ok, true, `${c.name}: ${JSON.stringify(response)}`);
    assertSubset(c.result, response.result, c.name);
    for (const key of c.absent ?? []) {
      for (const position of response.result.positions) assert.ok(!(key in position), c.name);
    }
  }
});
