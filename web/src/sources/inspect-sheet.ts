// The inspection of a published sheet before it is connected: the index tab, then the prices
// and catalogue tabs it names, each read by the core. It never throws: every failure comes back
// as a kind and a Polish message.
import { CoreError } from "../core";
import {
  inspectCatalogTab,
  inspectPricesTab,
  inspectSheetIndex,
  parsePublishedLink,
  sheetCsvUrl,
  type CatalogField,
  type CatalogSummary,
  type PricesInspection,
  type RoleStatus,
  type SheetRole,
} from "../core/source";
import { localDateString } from "../lib/db";
import { fetchText } from "./catalog";
import { HttpStatusError } from "./own-source-client";
import { rememberHead } from "./tab-heads";

export const NOT_PUBLISHED_TEXT =
  "Dokument nie jest opublikowany albo link jest nieaktualny — Plik → Udostępnij → Opublikuj w internecie → Cały dokument";

export type InspectedRole = Exclude<SheetRole, "spis">;

export type SheetInspection =
  | { ok: false; kind: "link" | "unpublished" | "index" | "network"; message: string }
  | {
      ok: true;
      key: string;
      roles: Partial<Record<SheetRole, string>>;
      version: 1;
      status: Record<InspectedRole, RoleStatus>;
      prices?: PricesInspection;
      catalog?: CatalogSummary;
    };

export interface SheetColumnNames {
  prices: { ticker?: string; price?: string; currency?: string; date?: string };
  catalog: Partial<Record<CatalogField, string>>;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The message of a failed tab: the template's or source's own, or the HTTP status. */
export function sheetErrorMessage(error: unknown): string {
  if (error instanceof HttpStatusError) {
    return `Zakładka odpowiedziała błędem HTTP ${error.status}`;
  }
  return messageOf(error);
}

/** The prices tab read by the core; throws what fails it. */
export async function inspectPricesTabOf(
  key: string,
  gid: string,
  columns: SheetColumnNames["prices"],
  heldTickers: string[],
): Promise<PricesInspection> {
  const url = sheetCsvUrl(key, gid);
  const text = await fetchText(url, "own-source-test");
  rememberHead(url, text);
  return inspectPricesTab({ key, gid, text, columns, heldTickers, today: localDateString() });
}

async function inspectCatalog(
  key: string,
  gid: string,
  columns: SheetColumnNames["catalog"],
): Promise<CatalogSummary> {
  const text = await fetchText(sheetCsvUrl(key, gid), "own-source-test");
  return inspectCatalogTab(text, columns, gid);
}

export async function inspectSheet(
  link: string,
  columns: SheetColumnNames,
  heldTickers: string[] = [],
): Promise<SheetInspection> {
  let key: string;
  try {
    key = parsePublishedLink(link).key;
  } catch (error) {
    return { ok: false, kind: "link", message: messageOf(error) };
  }

  let indexText: string;
  try {
    indexText = await fetchText(sheetCsvUrl(key), "own-source-test");
  } catch (error) {
    if (error instanceof HttpStatusError) {
      return error.status === 400 || error.status === 404
        ? { ok: false, kind: "unpublished", message: NOT_PUBLISHED_TEXT }
        : { ok: false, kind: "index", message: sheetErrorMessage(error) };
    }
    if (error instanceof CoreError) return { ok: false, kind: "index", message: error.message };
    return { ok: false, kind: "network", message: messageOf(error) };
  }

  let index: ReturnType<typeof inspectSheetIndex>;
  try {
    index = inspectSheetIndex(indexText);
  } catch (error) {
    return { ok: false, kind: "index", message: messageOf(error) };
  }
  if (!index.ok) return { ok: false, kind: index.kind, message: index.message };

  const status: Record<InspectedRole, RoleStatus> = { ...index.status };
  const result: Extract<SheetInspection, { ok: true }> = {
    ok: true,
    key,
    roles: index.roles,
    version: 1,
    status,
  };
  const pricesGid = index.roles.ceny;
  const catalogGid = index.roles.katalog;
  await Promise.all([
    pricesGid === undefined
      ? null
      : inspectPricesTabOf(key, pricesGid, columns.prices, heldTickers).then(
          (prices) => {
            result.prices = prices;
            status.ceny = { state: "found", gid: pricesGid };
          },
          (error: unknown) => {
            status.ceny = { state: "error", gid: pricesGid, message: sheetErrorMessage(error) };
          },
        ),
    catalogGid === undefined
      ? null
      : inspectCatalog(key, catalogGid, columns.catalog).then(
          (catalog) => {
            result.catalog = catalog;
            status.katalog = { state: "found", gid: catalogGid };
          },
          (error: unknown) => {
            status.katalog = { state: "error", gid: catalogGid, message: sheetErrorMessage(error) };
          },
        ),
  ]);
  return result;
}
