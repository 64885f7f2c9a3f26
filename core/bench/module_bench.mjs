// Times the native benchmark's calls through the built WebAssembly module and compares the two.
// Usage: node module_bench.mjs WORKLOAD_JSON MODULE_DIR
// The workload is a list of groups {title, nativeMs, calls: [{name, args}], image?, reset?}; a
// group with an image opens that database image first.
import { readFileSync } from 'node:fs';

import { loadCore, open } from '../wasm/node/core-module.mjs';

const [workloadFile, moduleDir] = process.argv.slice(2);
const runs = 5;
// How much slower than native each group may be.
const targets = { valuation: 2, networth: 1.5 };

const mod = await loadCore(moduleDir);

// Copies `text` into the module's memory for good: the timed calls pay for no copying.
function copyIn(text) {
  const size = mod.lengthBytesUTF8(text) + 1;
  const ptr = mod._malloc(size);
  mod.stringToUTF8(text, ptr, size);
  return ptr;
}

for (const group of JSON.parse(readFileSync(workloadFile, 'utf8'))) {
  if (group.image) {
    const response = open(mod, new Uint8Array(readFileSync(group.image)));
    if (!response.ok) throw new Error(`bench: open failed: ${JSON.stringify(response)}`);
  }
  // The argument texts sit in the module's memory before the clock starts, as they do natively.
  const calls = group.calls.map(({ name, args }) => ({ name: copyIn(name), args: copyIn(args) }));
  // A group's reset call runs before each run, outside the timing (as natively).
  const reset = group.reset && { name: copyIn(group.reset.name), args: copyIn(group.reset.args) };
  let best = Infinity;
  for (let run = 0; run <= runs; run++) {
    if (reset) {
      const response = mod.UTF8ToString(mod._kw_call(reset.name, reset.args));
      if (!response.startsWith('{"ok":true')) throw new Error(`bench: reset failed: ${response}`);
    }
    const start = performance.now();
    for (const { name, args } of calls) {
      const response = mod.UTF8ToString(mod._kw_call(name, args));
      if (!response.startsWith('{"ok":true')) throw new Error(`bench: call failed: ${response}`);
    }
    const elapsed = performance.now() - start;
    if (run > 0) best = Math.min(best, elapsed);
  }
  const prefix = group.title === 'valuation' ? '' : `${group.title} `;
  console.log(`${prefix}module: ${best.toFixed(2)} ms`);
  const target = targets[group.title] ?? 2;
  console.log(
    `${prefix}module/native: ${(best / group.nativeMs).toFixed(2)}x (target: within ${target}x)`,
  );
}
