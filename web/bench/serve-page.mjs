// Serves the built page (dist-app) on loopback with the product's content security policy: routes
// fall back to index.html as in the shell. Run directly, it prints its address and keeps serving
// (make run on a machine without a display); the start bench imports it.
import { readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";

const ROOT = resolve(import.meta.dirname, "..");
const DIST = join(ROOT, "dist-app");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
  ".woff2": "font/woff2",
};

/** The policy as the shell builds it: the directives in order, each {host} filled in. */
export function contentSecurityPolicy() {
  const config = JSON.parse(readFileSync(join(ROOT, "../config/kwintar.json"), "utf8"));
  return config.contentSecurityPolicy
    .map(([name, sources]) => {
      const filled = sources.replace(/\{(\w+)\}/g, (_, key) => {
        const host = config.hosts[key];
        if (!host) throw new Error(`No host configured for {${key}}`);
        return host;
      });
      return `${name} ${filled}`;
    })
    .join("; ");
}

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

/** Starts serving on 127.0.0.1 (`port` 0 picks a free one); resolves with the address and the server. */
export async function servePage(port = 0) {
  const base = normalize(DIST + sep);
  if (!isFile(join(base, "index.html")))
    throw new Error(`${DIST} is missing: build the page first`);
  const policy = contentSecurityPolicy();
  const server = createServer((request, response) => {
    let path = "/";
    try {
      path = decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname);
    } catch {
      // A malformed escape gets the application page, like any unknown route.
    }
    const candidate = normalize(join(base, path));
    const file =
      candidate.startsWith(base) && isFile(candidate) ? candidate : join(base, "index.html");
    const headers = {
      "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
      "Cache-Control": "no-store",
    };
    if (file.endsWith(".html")) headers["Content-Security-Policy"] = policy;
    if (file.endsWith(".wasm")) {
      // Kept but always revalidated, so the browser's compiled copy of the module outlives a
      // visit and a rebuilt module is never served stale.
      const { size, mtimeMs } = statSync(file);
      headers["Cache-Control"] = "no-cache";
      headers.ETag = `"${size.toString(16)}-${Math.trunc(mtimeMs).toString(16)}"`;
      if (request.headers["if-none-match"] === headers.ETag) {
        response.writeHead(304, headers).end();
        return;
      }
    }
    response.writeHead(200, headers);
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(port, "127.0.0.1", done));
  return { url: `http://127.0.0.1:${server.address().port}/`, server };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
  const { url } = await servePage(Number(process.env.PORT ?? 0));
  console.log(`No display: the page is served at ${url} (Ctrl+C stops it)`);
}
