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

// The module reads doubles through printf rather than to_chars: a quantity sent as a number must
// come back as its shortest round-trip text, which is what JavaScript prints for it.
test('the module reads doubles as their shortest round-trip decimals', async () => {
  const mod = await loadCore();
  let seed = 20251217;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const values = [0.1, 0.3, 0.1 + 0.2, 1e-7, 123456789.123, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308];
  for (let i = 0; i < 500; i++) {
    values.push(Math.round(next() * 1e6) / 100, next() * 10 ** Math.floor(next() * 30 - 10));
  }
  const transactions = values.map((quantity, i) => ({
    assetId: `a${i}`,
    type: 'BUY',
    date: 0,
    quantity,
  }));
  const assets = values.map((_, i) => ({ id: `a${i}`, ticker: `T${i}`, type: 'STOCK' }));
  const response = call(mod, 'valuation.portfolio', { assets, transactions, now: 0 });
  assert.equal(response.ok, true, JSON.stringify(response.error));
  response.result.positions.forEach((position, i) => {
    assert.equal(position.quantity, String(values[i]), `value ${i}`);
  });
});
