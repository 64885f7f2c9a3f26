// Times kw_export of a ~10 MB database inside the built WebAssembly module.
// Usage: node export_bench.mjs MODULE_DIR [TARGET_BYTES]
import { call, loadCore, open } from '../wasm/node/core-module.mjs';

const [moduleDir, targetArg] = process.argv.slice(2);
const targetBytes = Number(targetArg ?? 10 * 1024 * 1024);
const runs = 9;
const now = 1736000000000;

const mod = await loadCore(moduleDir);

// A response's result; an error response stops the bench.
function checked(response, what) {
  if (!response.ok) throw new Error(`bench: ${what} failed: ${JSON.stringify(response)}`);
  return response.result;
}

const callChecked = (name, args) => checked(call(mod, name, args), name);

// kw_export alone, without the copy out that exportImage adds: the runs time the two apart.
function exportSize() {
  checked(JSON.parse(mod.UTF8ToString(mod._kw_export())), 'kw_export');
  return mod._kw_out_size();
}

// A fresh database holding enough instrument rows of one length for an image of about 10 MB. The
// rows are the same on every run; only their random ids differ.
const nameBytes = 1000;
const rowImageBytes = 1440;  // the name, metadata, ids, index entries and page slack
checked(open(mod), 'kw_open');
callChecked('db.migrate', {});
const records = [];
for (let serial = 0; serial < Math.ceil(targetBytes / rowImageBytes); serial++) {
  const ticker = `B${String(serial).padStart(6, '0')}.WA`;
  const name = `${ticker} `.padEnd(nameBytes, 'x');
  records.push({ ticker, name, type: 'STOCK', currency: 'PLN', exchange: 'WSE' });
}
callChecked('seed.assets', { records, now });

// Each run times kw_export alone, then the copy out of the module's memory that the page keeps.
const exportTimes = [];
const copyTimes = [];
let size = 0;
for (let run = 0; run <= runs; run++) {
  const start = performance.now();
  size = exportSize();
  const exported = performance.now();
  const ptr = mod._kw_out_data();
  const image = mod.HEAPU8.slice(ptr, ptr + size);
  const copied = performance.now();
  if (image.length !== size) throw new Error('bench: short copy');
  if (run > 0) {
    // run 0 warms up
    exportTimes.push(exported - start);
    copyTimes.push(copied - start);
  }
}
const median = (times) => times.sort((a, b) => a - b)[Math.floor(times.length / 2)];

console.log(`export: image ${size} bytes (${records.length} rows), median of ${runs} runs`);
console.log(`export: kw_export in the module: ${median(exportTimes).toFixed(2)} ms`);
console.log(`export: kw_export and copy out, as the page saves: ${median(copyTimes).toFixed(2)} ms`);
