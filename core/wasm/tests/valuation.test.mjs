// The portfolio valuation cases of the native tests, run through the built WebAssembly module.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { call, loadCore, repoRoot } from '../node/core-module.mjs';

const root = repoRoot;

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
