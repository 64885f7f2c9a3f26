// The content security policy of the page, built from the product configuration as the shell builds it.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

interface ProductConfig {
  hosts: Record<string, string>;
  testHosts: Record<string, string>;
  contentSecurityPolicy: [string, string][];
  development: { scriptSrc: string; connectSrc: string };
}

export function loadProductConfig(): ProductConfig {
  return JSON.parse(
    readFileSync(resolve(import.meta.dirname, "../../config/kwintar.json"), "utf8"),
  ) as ProductConfig;
}

/**
 * Directives joined by "; ", each {host} placeholder replaced by its configured host: the
 * product's, or with `testHosts` the ".test" names that the "e2e" build contacts.
 */
export function contentSecurityPolicy(
  config: ProductConfig = loadProductConfig(),
  { testHosts = false }: { testHosts?: boolean } = {},
): string {
  const hosts = testHosts ? config.testHosts : config.hosts;
  return config.contentSecurityPolicy
    .map(([directive, sources]) => {
      const filled = sources.replace(/\{(\w+)\}/g, (_, key: string) => {
        const host = hosts[key];
        if (!host) throw new Error(`No host configured for {${key}}`);
        return host;
      });
      return `${directive} ${filled}`;
    })
    .join("; ");
}

/**
 * The policy of development builds, as the shell compiles it: the same directives, script-src
 * with the development server's inline scripts, connect-src with its WebSocket and test hosts.
 */
export function developmentContentSecurityPolicy(
  config: ProductConfig = loadProductConfig(),
): string {
  const extra: Record<string, string> = {
    "script-src": config.development.scriptSrc,
    "connect-src": config.development.connectSrc,
  };
  return contentSecurityPolicy(config)
    .split("; ")
    .map((directive) => {
      const name = directive.split(" ")[0] ?? "";
      return extra[name] ? `${directive} ${extra[name]}` : directive;
    })
    .join("; ");
}
