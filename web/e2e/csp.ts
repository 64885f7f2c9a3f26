// The content security policy of the page, built from the product configuration as the shell builds it.
import { readFileSync } from "node:fs";
import { resolve } from "node:path";

interface ProductConfig {
  hosts: Record<string, string>;
  contentSecurityPolicy: [string, string][];
}

export function loadProductConfig(): ProductConfig {
  return JSON.parse(
    readFileSync(resolve(import.meta.dirname, "../../config/kwintar.json"), "utf8"),
  ) as ProductConfig;
}

/** Directives joined by "; ", each {host} placeholder replaced by its configured host. */
export function contentSecurityPolicy(config: ProductConfig = loadProductConfig()): string {
  return config.contentSecurityPolicy
    .map(([directive, sources]) => {
      const filled = sources.replace(/\{(\w+)\}/g, (_, key: string) => {
        const host = config.hosts[key];
        if (!host) throw new Error(`No host configured for {${key}}`);
        return host;
      });
      return `${directive} ${filled}`;
    })
    .join("; ");
}
