// Which start path a URL path takes: a public page, the demo, or the normal application.

/** Paths of the public pages, served without any database. */
export const PUBLIC_ROUTES: readonly string[] = Object.freeze(["/prywatnosc", "/zrodla", "/pomoc"]);

/** The demo's path; the demo application runs with it as the router's base path. */
export const DEMO_BASE_PATH = "/demo";

export function isPublicRoute(path: string): boolean {
  const trimmed = path.length > 1 && path.endsWith("/") ? path.slice(0, -1) : path;
  return PUBLIC_ROUTES.includes(trimmed);
}

export function isDemoPath(path: string): boolean {
  return path === DEMO_BASE_PATH || path.startsWith(`${DEMO_BASE_PATH}/`);
}
