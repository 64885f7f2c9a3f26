// The instrument catalogue of a sheet source: the katalog tab downloaded and stored whole, and
// the small time-limited text download that the catalogue and the sheet history tabs share.
import { catalogTab, storeCatalog, type CatalogSummary, type PriceSource } from "../core/source";
import { mutateDatabase } from "../lib/db";
import { loggedFetch, type RequestPurpose } from "../network/logged-fetch";
import { HttpStatusError, OWN_SOURCE_TIMEOUT_MS } from "./own-source-client";

/** The body of a 2xx answer; HttpStatusError otherwise, "Request timeout" after 10 s. */
export async function fetchText(url: string, purpose: RequestPurpose): Promise<string> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), OWN_SOURCE_TIMEOUT_MS);
  try {
    const response = await loggedFetch(url, { signal: controller.signal }, purpose);
    if (!response.ok) throw new HttpStatusError(response.status);
    return await response.text();
  } catch (error) {
    if (error instanceof Error && error.name === "AbortError") throw new Error("Request timeout");
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Downloads the source's katalog tab and replaces its catalogue in one transaction. A source
 * that is not a sheet or has no katalog tab fails before any request; a failed download or an
 * unreadable tab leaves the stored catalogue as it was.
 */
export async function refreshCatalog(source: PriceSource): Promise<CatalogSummary> {
  const tab = catalogTab(source.id);
  const text = await fetchText(tab.url, "own-source-catalog");
  return mutateDatabase(() => storeCatalog(source.id, text, Date.now()));
}
