// Smoke test of the built WebAssembly module: the page's whole start-up path through the C ABI.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { call, defaultBuildDir, exportImage, loadCore, open, repoRoot } from '../node/core-module.mjs';

const root = repoRoot;
const buildDir = defaultBuildDir;

function seedRecords() {
  const pageSeed = join(root, 'web/src/lib/db/seeds/assets_seed.json');
  const file = existsSync(pageSeed) ? pageSeed : join(root, 'core/tests/fixtures/seed_assets.json');
  return JSON.parse(readFileSync(file, 'utf8'));
}

test('open, migrate, seed, default account, export and reopen', async () => {
  const mod = await loadCore();
  const now = 1736000000000;

  assert.deepEqual(open(mod), { ok: true, result: null, write: false, logs: [] });
  const migrated = call(mod, 'db.migrate');
  assert.equal(migrated.ok, true);
  assert.equal(migrated.write, true);
  assert.deepEqual(migrated.logs[0], { level: 'info', message: '[DB] Running migrations...' });

  assert.deepEqual(call(mod, 'seed.check').result, { count: 0, needed: true });
  const records = seedRecords();
  assert.equal(records.length, 31);
  const seeded = call(mod, 'seed.assets', { records, now });
  assert.deepEqual(seeded.result, { inserted: 31 });
  assert.equal(seeded.logs.at(-1).message, '[SEED] Successfully seeded 31 assets');
  assert.deepEqual(call(mod, 'db.ensureDefaultAccount', { now }).result, { created: true });

  const { response, bytes } = exportImage(mod);
  assert.equal(response.result.size, bytes.length);
  assert.deepEqual([...bytes.slice(0, 15)], [...Buffer.from('SQLite format 3')]);

  // A fresh instance, as after a page reload.
  const other = await loadCore();
  assert.equal(open(other, bytes).ok, true);
  assert.equal(call(other, 'db.migrate').ok, true);
  assert.deepEqual(call(other, 'db.summary').result, { assets: 31, accounts: 1 });
});

test('errors cross the seam with their names', async () => {
  const mod = await loadCore();
  assert.equal(call(mod, 'db.summary').error.message, 'Database not initialized');
  assert.deepEqual(call(mod, 'no.such').error, {
    name: 'UnknownCommandError',
    message: 'Unknown command: no.such',
    detail: null,
  });
  assert.deepEqual(call(mod, 'date.addDays', { date: '2025-02-29', days: 1 }).error, {
    name: 'RangeError',
    message: 'Invalid time value',
    detail: null,
  });
  assert.equal(call(mod, 'date.addDays', { date: '2024-02-28', days: 1 }).result, '2024-02-29');

  assert.equal(open(mod, new Uint8Array(4096).fill('x'.charCodeAt(0))).ok, true);
  const failed = call(mod, 'db.migrate');
  assert.deepEqual(failed.error, {
    name: 'SqliteError',
    message: 'file is not a database',
    detail: { code: 26 },
  });
  assert.equal(failed.logs.at(-1).message, '[DB] Migration failed: file is not a database');
});

test('the glue runs no generated code', () => {
  const glue = readFileSync(join(buildDir, 'kwintar-core.mjs'), 'utf8');
  assert.equal(glue.includes('eval('), false);
  assert.equal(glue.includes('new Function'), false);
});
