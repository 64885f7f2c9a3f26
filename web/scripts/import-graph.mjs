// Checks the page's import graph: no import circle between modules of src/, and no import from
// the ground floor (lib, ui, platform, core) up into an area or app/, nor from an area into app/.
// Prints what it finds; exits 1 when anything is found. `--report` prints and always exits 0.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../src");
const GROUND = new Set(["lib", "ui", "platform", "core"]);
const report = process.argv.includes("--report");

function walk(dir) {
  const out = [];
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) {
      if (name !== "generated") out.push(...walk(path));
    } else if (/\.(ts|tsx)$/.test(name) && !name.endsWith(".d.ts")) out.push(path);
  }
  return out;
}

const SPEC =
  /(?:^|[^\w.])(?:import|export)\s[^'"`;]*?\sfrom\s*["']([^"']+)["']|(?:^|[^\w.])import\s*\(\s*["']([^"']+)["']\s*\)|(?:^|\n)\s*import\s*["']([^"']+)["']/g;

function resolveSpec(from, spec) {
  if (!spec.startsWith(".")) return null;
  const base = resolve(dirname(from), spec);
  for (const c of [
    base,
    `${base}.ts`,
    `${base}.tsx`,
    join(base, "index.ts"),
    join(base, "index.tsx"),
  ]) {
    try {
      if (statSync(c).isFile() && c.startsWith(root)) return c;
    } catch {
      // not this candidate
    }
  }
  return null;
}

const files = walk(root);
const edges = new Map(files.map((f) => [f, new Set()]));
for (const file of files) {
  const text = readFileSync(file, "utf8").replace(/\/\*[\s\S]*?\*\/|\/\/[^\n]*/g, "");
  for (const m of text.matchAll(SPEC)) {
    const target = resolveSpec(file, m[1] ?? m[2] ?? m[3]);
    if (target && target !== file && edges.has(target)) edges.get(file).add(target);
  }
}

const rel = (f) => relative(root, f);
const folder = (f) =>
  rel(f)
    .split("/")[0]
    .replace(/\.tsx?$/, "");
const layer = (f) =>
  folder(f) === "app" ? 2 : GROUND.has(folder(f)) || !rel(f).includes("/") ? 0 : 1;

// Tarjan's strongly connected components; a component of more than one file is a circle.
let index = 0;
const stack = [];
const info = new Map();
const circles = [];
function connect(v) {
  info.set(v, { index, low: index, onStack: true });
  index += 1;
  stack.push(v);
  for (const w of edges.get(v)) {
    if (!info.has(w)) {
      connect(w);
      info.get(v).low = Math.min(info.get(v).low, info.get(w).low);
    } else if (info.get(w).onStack) {
      info.get(v).low = Math.min(info.get(v).low, info.get(w).index);
    }
  }
  if (info.get(v).low === info.get(v).index) {
    const component = [];
    let w;
    do {
      w = stack.pop();
      info.get(w).onStack = false;
      component.push(w);
    } while (w !== v);
    if (component.length > 1) circles.push(component.map(rel).sort());
  }
}
for (const f of files) if (!info.has(f)) connect(f);

const upward = [];
for (const [from, targets] of edges) {
  if (rel(from) === "main.tsx") continue;
  for (const to of targets) {
    const up = layer(to) > layer(from);
    if (up) upward.push(`${rel(from)} -> ${rel(to)}`);
  }
}

for (const c of circles) console.log(`circle: ${c.join(", ")}`);
for (const u of upward.sort()) console.log(`upward: ${u}`);
console.log(
  `import-graph: ${files.length} modules, ${circles.length} circles, ${upward.length} upward imports`,
);
process.exit(!report && (circles.length || upward.length) ? 1 : 0);
