// Times the native benchmark's calls through the built WebAssembly module and compares the two.
// Usage: node module_bench.mjs WORKLOAD_JSON MODULE_DIR NATIVE_MS
import { readFileSync } from 'node:fs';

import { loadCore } from '../wasm/node/core-module.mjs';

const [workloadFile, moduleDir, nativeMs] = process.argv.slice(2);
const runs = 5;

const mod = await loadCore(moduleDir);

// Copies `text` into the module's memory for good: the timed calls pay for no copying.
function copyIn(text) {
  const size = mod.lengthBytesUTF8(text) + 1;
  const ptr = mod._malloc(size);
  mod.stringToUTF8(text, ptr, size);
  return ptr;
}

// The argument texts sit in the module's memory before the clock starts, as they do natively.
const calls = JSON.parse(readFileSync(workloadFile, 'utf8')).map(({ name, args }) => ({
  name: copyIn(name),
  args: copyIn(args),
}));

let best = Infinity;
for (let run = 0; run <= runs; run++) {
  const start = performance.now();
  for (const { name, args } of calls) {
    const response = mod.UTF8ToString(mod._kw_call(name, args));
    if (!response.startsWith('{"ok":true')) throw new Error(`bench: call failed: ${response}`);
  }
  const elapsed = performance.now() - start;
  if (run > 0) best = Math.min(best, elapsed);
}

console.log(`module: ${best.toFixed(2)} ms`);
if (nativeMs) console.log(`module/native: ${(best / Number(nativeMs)).toFixed(2)}x (target: within 2x)`);
