// The table of hostile inputs, run in the module as in the native tests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { call, callText, loadCore, open, repoRoot } from '../node/core-module.mjs';

const nativeDir = process.env.KWINTAR_CORE_NATIVE_DIR ?? join(repoRoot, 'build/core-native');
const { cases } = JSON.parse(
  readFileSync(join(repoRoot, 'core/tests/fixtures/hostile_inputs.json'), 'utf8'),
);

function argumentText(pieces) {
  return pieces.map((piece) => (typeof piece === 'string' ? piece : piece[0].repeat(piece[1]))).join('');
}

// The damaged images come from the native tool that the core tests use, so both runs read the
// same bytes.
function damagedImages() {
  const tool = join(nativeDir, 'kwintar_damaged_image');
  assert.ok(existsSync(tool), `${tool} is missing: build the native core first`);
  const folder = mkdtempSync(join(tmpdir(), 'kwintar-damaged-'));
  try {
    const run = spawnSync(tool, [folder], { encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    const images = new Map();
    for (const c of cases) {
      if (c.database) images.set(c.database, readFileSync(join(folder, `${c.database}.db`)));
    }
    return images;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('each hostile input is answered by a record of its class', async () => {
  const mod = await loadCore();
  const images = damagedImages();
  for (const c of cases) {
    assert.equal(open(mod, images.get(c.database)).ok, true, c.name);
    if (!c.database) assert.equal(call(mod, 'db.migrate').ok, true, c.name);
    const response = callText(mod, c.command, argumentText(c.args));
    if (c.error) {
      assert.equal(response.ok, false, c.name);
      assert.equal(response.error.name, c.error, c.name);
      assert.equal(response.error.message, c.message, c.name);
      continue;
    }
    assert.equal(response.ok, true, `${c.name}: ${JSON.stringify(response.error)}`);
    if (c.result) assertContains(response.result, c.result, c.name);
    if (c.log) assert.ok(response.logs.some((line) => line.message === c.log), c.name);
  }
});

function assertContains(actual, expected, name) {
  if (expected === null || typeof expected !== 'object') {
    assert.deepEqual(actual, expected, name);
    return;
  }
  for (const [key, value] of Object.entries(expected)) assertContains(actual?.[key], value, name);
}
