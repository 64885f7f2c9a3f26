// Fuzzes the envelope reader of src/lib/crypto/envelope.ts under Node: damaged copies of a valid
// envelope (bytes flipped, cut, inserted or moved, the length and the magic broken, header fields
// rewritten with a consistent length) must each be refused with one of the reader's error
// classes, and never open. No coverage-guided fuzzer for JavaScript runs on this system's C
// library, so this is a seeded mutation loop: the same seed gives the same inputs.
//
// Usage: node fuzz/envelope.fuzz.mjs FINDINGS_DIR. FUZZ_SECONDS (default 60) bounds the run,
// FUZZ_SEED (default 1) picks the sequence. Exits 1 after writing an offending input.
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import ts from "typescript";

const seconds = Number(process.env.FUZZ_SECONDS ?? 60);
const findings = process.argv[2] ?? "fuzz-findings";
let seed = Number(process.env.FUZZ_SEED ?? 1) >>> 0 || 1;

// The reader is one TypeScript file without imports: transpiled and loaded as it is.
const source = readFileSync(new URL("../src/lib/crypto/envelope.ts", import.meta.url), "utf8");
const { outputText } = ts.transpileModule(source, {
  compilerOptions: { module: ts.ModuleKind.ESNext, target: ts.ScriptTarget.ES2022 },
});
const envelope = await import(`data:text/javascript,${encodeURIComponent(outputText)}`);

/** xorshift32: a small generator whose sequence the seed fixes. */
function next() {
  seed ^= seed << 13;
  seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  seed >>>= 0;
  return seed;
}
const below = (n) => next() % n;
const bytesOf = (n) => Uint8Array.from({ length: n }, () => below(256));

const PASSWORD = "hasło główne";
const RECOVERY = bytesOf(envelope.RECOVERY_KEY_BYTES);
// One iteration keeps each attempt fast; a header that asks for more is read, not derived.
const DERIVED_ITERATIONS = 1000;

const dataKey = await envelope.importDataKey(bytesOf(32));
const kdf = envelope.passwordKdf(1);
const slots = {
  password: await envelope.makePasswordSlot(dataKey, PASSWORD, kdf, bytesOf(16), bytesOf(12)),
  recovery: await envelope.makeRecoverySlot(dataKey, RECOVERY, bytesOf(16), bytesOf(12)),
};
const image = new TextEncoder().encode("SQLite format 3\u0000 a small database image");
const valid = await envelope.buildEnvelope(dataKey, kdf, slots, image, bytesOf(12));

const REFUSALS = [
  envelope.MalformedEnvelopeError,
  envelope.UnsupportedEnvelopeError,
  envelope.WrongSecretError,
  envelope.CorruptPayloadError,
];

/** Reads the envelope and opens it with both secrets, as the unlock does. */
async function open(bytes) {
  const parsed = envelope.parseEnvelope(bytes);
  const opened = [
    await envelope.openEnvelope(parsed, await envelope.openRecoverySlot(parsed.header, RECOVERY)),
  ];
  if (parsed.header.kdf.iterations <= DERIVED_ITERATIONS) {
    const key = await envelope.openPasswordSlot(parsed.header, PASSWORD);
    opened.push(await envelope.openEnvelope(parsed, key));
  }
  return opened;
}

const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

// The valid envelope must open, or the run would only prove that nothing opens.
for (const opened of await open(valid)) {
  if (!same(opened, image)) throw new Error("the valid envelope does not open to its image");
}

const headerLength = new DataView(valid.buffer).getUint32(8, false);
const header = JSON.parse(new TextDecoder().decode(valid.subarray(12, 12 + headerLength)));
const payload = valid.subarray(12 + headerLength);

/** An envelope of the given header object with a length that matches it. */
function withHeader(value, rest = payload) {
  const text = new TextEncoder().encode(typeof value === "string" ? value : JSON.stringify(value));
  const out = new Uint8Array(12 + text.length + rest.length);
  out.set(envelope.ENVELOPE_MAGIC, 0);
  new DataView(out.buffer).setUint32(8, text.length, false);
  out.set(text, 12);
  out.set(rest, 12 + text.length);
  return out;
}

const ODD_VALUES = [
  null,
  0,
  1,
  -1,
  1.5,
  2,
  "1",
  "",
  [],
  {},
  true,
  1e308,
  envelope.MAX_ITERATIONS + 1,
  envelope.MAX_ITERATIONS,
  "AAAA",
  "A".repeat(16),
  "A".repeat(64) + "==",
  "////",
  "=",
];
const FIELD_PATHS = [
  ["v"],
  ["cipher"],
  ["iv"],
  ["kdf"],
  ["kdf", "name"],
  ["kdf", "hash"],
  ["kdf", "iterations"],
  ["slots"],
  ["slots", "password"],
  ["slots", "password", "salt"],
  ["slots", "password", "iv"],
  ["slots", "password", "wrapped"],
  ["slots", "recovery"],
  ["slots", "recovery", "kdf"],
  ["slots", "recovery", "salt"],
  ["slots", "recovery", "iv"],
  ["slots", "recovery", "wrapped"],
];

/** A header with one field set to an odd value, removed, or its base64 text altered. */
function rewrittenHeader() {
  const copy = structuredClone(header);
  const path = FIELD_PATHS[below(FIELD_PATHS.length)];
  let parent = copy;
  for (const key of path.slice(0, -1)) parent = parent[key];
  const last = path[path.length - 1];
  const choice = below(4);
  if (choice === 0) Reflect.deleteProperty(parent, last);
  else if (choice === 1 && typeof parent[last] === "string" && parent[last].length > 0) {
    const text = parent[last];
    const at = below(text.length);
    const alphabet = "ABCabc019+/=";
    parent[last] = text.slice(0, at) + alphabet[below(alphabet.length)] + text.slice(at + 1);
  } else parent[last] = ODD_VALUES[below(ODD_VALUES.length)];
  if (below(8) === 0) copy[`extra${below(4)}`] = ODD_VALUES[below(ODD_VALUES.length)];
  return withHeader(copy);
}

/** One damage of the bytes; sometimes several in a row. */
function mutate(bytes) {
  let out = Uint8Array.from(bytes);
  const rounds = 1 + (below(4) === 0 ? below(4) : 0);
  for (let round = 0; round < rounds; round++) {
    const at = out.length ? below(out.length) : 0;
    switch (below(10)) {
      case 0:
        if (out.length) out[at] ^= 1 << below(8);
        break;
      case 1:
        if (out.length) out[at] = below(256);
        break;
      case 2: {
        const inserted = bytesOf(1 + below(16));
        out = Uint8Array.from([...out.subarray(0, at), ...inserted, ...out.subarray(at)]);
        break;
      }
      case 3:
        out = Uint8Array.from([...out.subarray(0, at), ...out.subarray(at + 1 + below(32))]);
        break;
      case 4:
        out = out.slice(0, at);
        break;
      case 5: {
        // The header length: zero, one off, huge.
        const values = [0, 1, headerLength - 1, headerLength + 1, out.length, 0xffffffff];
        if (out.length >= 12) {
          new DataView(out.buffer).setUint32(8, values[below(values.length)], false);
        }
        break;
      }
      case 6:
        // The magic: one of its 8 bytes.
        if (out.length >= 8) out[below(8)] ^= 1 + below(255);
        break;
      case 7:
        out = rewrittenHeader();
        break;
      case 8:
        // A header that is not the one written: text, nesting, another encoding.
        out = withHeader(
          [
            "",
            "{",
            "[]",
            "null",
            '{"v":1}',
            "\ufeff" + JSON.stringify(header),
            JSON.stringify(header) + " ",
            "[".repeat(5000),
          ][below(8)],
        );
        break;
      default: {
        // The payload: cut, or a byte of its tag changed.
        const cut = out.length - 1 - below(Math.min(32, out.length || 1));
        out = below(2) === 0 ? out.slice(0, Math.max(cut, 0)) : out;
        if (out.length) out[out.length - 1 - below(Math.min(16, out.length))] ^= 0x80;
      }
    }
  }
  return out;
}

function report(bytes, problem) {
  mkdirSync(findings, { recursive: true });
  const name = createHash("sha1").update(bytes).digest("hex");
  writeFileSync(join(findings, `envelope-${name}.bin`), bytes);
  console.error(`kwintar-fuzz: ${problem} (input ${join(findings, `envelope-${name}.bin`)})`);
  process.exit(1);
}

const deadline = Date.now() + seconds * 1000;
const refused = new Map();
let runs = 0;
let pool = [valid];
while (Date.now() < deadline) {
  const bytes = mutate(pool[below(pool.length)]);
  if (same(bytes, valid)) continue;
  runs++;
  try {
    await open(bytes);
    report(bytes, "a damaged envelope opened");
  } catch (error) {
    if (!REFUSALS.some((Refusal) => error instanceof Refusal)) {
      report(bytes, `a damaged envelope gave an unclassed error: ${String(error)}`);
    }
    const key = `${error.name}: ${error.message}`;
    refused.set(key, (refused.get(key) ?? 0) + 1);
  }
  // Damage builds on damage now and then, from a small pool that starts over.
  if (below(4) === 0) pool = pool.length >= 64 ? [valid] : [...pool, bytes];
}

console.log(`envelope: ${runs} damaged envelopes, none opened, each refused by its class`);
for (const [key, count] of [...refused].sort((a, b) => b[1] - a[1]).slice(0, 12)) {
  console.log(`  ${String(count).padStart(8)}  ${key}`);
}
