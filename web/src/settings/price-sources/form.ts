// The values of the price source dialog and their conversions from a stored source and into the
// input that the core checks and stores. The form only carries text; every rule is the core's.
import {
  sheetCsvUrl,
  type CatalogField,
  type ColumnMapping,
  type JsonMapping,
  type PriceableAssetType,
  type PriceSource,
  type PriceSourceInput,
  type SheetDescriptor,
} from "../../core/source";
import { CATALOG_COLUMN_HEADERS, PRICE_COLUMN_HEADERS, type PriceColumnField } from "./labels";

export type Delimiter = "," | ";" | "\t" | "auto";
export type DecimalChoice = "" | "." | ",";

export interface TickerMapRow {
  ticker: string;
  sourceTicker: string;
}

export interface PriceSourceForm {
  name: string;
  kind: "csv" | "json";
  urlTemplate: string;
  apiKey: string;
  rowsPath: string;
  datePath: string;
  pricePath: string;
  currencyPath: string;
  tickerPath: string;
  tickerColumn: string;
  priceColumn: string;
  dateColumn: string;
  currencyColumn: string;
  delimiter: Delimiter;
  currencyMode: "fixed" | "field";
  currency: string;
  factor: string;
  /** "" means "detect at the test". */
  decimalSeparator: DecimalChoice;
  assetTypes: PriceableAssetType[];
  tickerMap: TickerMapRow[];
  minRefreshMinutes: number;
}

/** The sheet part of the dialog. */
export interface SheetFormState {
  link: string;
  priceColumns: Record<PriceColumnField, string>;
  catalogColumns: Record<CatalogField, string>;
}

export const SHEET_DEFAULT_NAME = "Arkusz Kwintara";

export function emptyForm(): PriceSourceForm {
  return {
    name: "",
    kind: "csv",
    urlTemplate: "",
    apiKey: "",
    rowsPath: "",
    datePath: "",
    pricePath: "",
    currencyPath: "",
    tickerPath: "",
    tickerColumn: "",
    priceColumn: "",
    dateColumn: "",
    currencyColumn: "",
    delimiter: "auto",
    currencyMode: "fixed",
    currency: "",
    factor: "1",
    decimalSeparator: "",
    assetTypes: [],
    tickerMap: [],
    minRefreshMinutes: 60,
  };
}

/** What adding starts from: the sheet defaults. */
export function sheetDefaultForm(): PriceSourceForm {
  return { ...emptyForm(), name: SHEET_DEFAULT_NAME, assetTypes: ["ETF"] };
}

function isJsonMapping(mapping: PriceSource["mapping"]): mapping is JsonMapping {
  return "rowsPath" in mapping;
}

export function sheetOf(source: PriceSource | null): SheetDescriptor | null {
  if (!source || source.kind !== "sheet" || isJsonMapping(source.mapping)) return null;
  return source.mapping.sheet ?? null;
}

export function formFromSource(source: PriceSource): PriceSourceForm {
  const mapping = source.mapping;
  const json = isJsonMapping(mapping) ? mapping : null;
  const columns = json ? null : (mapping as ColumnMapping);
  const byField = Boolean(json?.currencyPath ?? columns?.currencyColumn);
  return {
    name: source.name,
    kind: source.kind === "json" ? "json" : "csv",
    urlTemplate: source.urlTemplate,
    apiKey: source.apiKey ?? "",
    rowsPath: json?.rowsPath ?? "",
    datePath: json?.datePath ?? "",
    pricePath: json?.pricePath ?? "",
    currencyPath: json?.currencyPath ?? "",
    tickerPath: json?.tickerPath ?? "",
    tickerColumn: columns?.tickerColumn ?? "",
    priceColumn: columns?.priceColumn ?? "",
    dateColumn: columns?.dateColumn ?? "",
    currencyColumn: columns?.currencyColumn ?? "",
    delimiter: columns?.delimiter ?? "auto",
    currencyMode: byField ? "field" : "fixed",
    currency: mapping.currency ?? "",
    factor: mapping.factor || "1",
    decimalSeparator: mapping.decimalSeparator ?? "",
    assetTypes: [...source.assetTypes],
    tickerMap: Object.entries(source.tickerMap).map(([ticker, sourceTicker]) => ({
      ticker,
      sourceTicker,
    })),
    minRefreshMinutes: source.minRefreshMinutes,
  };
}

/** The sheet fields: the stored document's address and column names, else the template's. */
export function sheetFormState(source: PriceSource | null): SheetFormState {
  const sheet = sheetOf(source);
  const columns = sheet ? (source?.mapping as ColumnMapping) : null;
  return {
    link: sheet ? sheetCsvUrl(sheet.key) : "",
    priceColumns: {
      ticker: columns?.tickerColumn ?? PRICE_COLUMN_HEADERS.ticker,
      price: columns?.priceColumn ?? PRICE_COLUMN_HEADERS.price,
      currency: columns?.currencyColumn ?? PRICE_COLUMN_HEADERS.currency,
      date: columns?.dateColumn ?? PRICE_COLUMN_HEADERS.date,
    },
    catalogColumns: { ...CATALOG_COLUMN_HEADERS, ...(sheet?.catalogColumns ?? {}) },
  };
}

function nonEmpty(entries: Record<string, string>): Record<string, string> {
  return Object.fromEntries(Object.entries(entries).filter(([, value]) => value.trim() !== ""));
}

function tickerMapOf(rows: readonly TickerMapRow[]): Record<string, string> {
  const out: Record<string, string> = {};
  for (const row of rows) if (row.ticker !== "") out[row.ticker] = row.sourceTicker;
  return out;
}

/** The custom form as the core's input; stored headers survive an edit (there is no editor). */
export function formToSourceInput(
  form: PriceSourceForm,
  storedHeaders: Record<string, string> | null,
): PriceSourceInput {
  const byField = form.currencyMode === "field";
  const mapping: Record<string, unknown> =
    form.kind === "json"
      ? {
          rowsPath: form.rowsPath,
          datePath: form.datePath,
          pricePath: form.pricePath,
          ...nonEmpty({
            ...(byField ? { currencyPath: form.currencyPath } : {}),
            tickerPath: form.tickerPath,
          }),
        }
      : {
          // The price column is required: sent as typed so that an empty one is named as such.
          priceColumn: form.priceColumn,
          ...nonEmpty({
            tickerColumn: form.tickerColumn,
            dateColumn: form.dateColumn,
            ...(byField ? { currencyColumn: form.currencyColumn } : {}),
          }),
          delimiter: form.delimiter,
          hasHeader: true,
        };
  return {
    name: form.name,
    kind: form.kind,
    urlTemplate: form.urlTemplate,
    apiKey: form.apiKey,
    headers: storedHeaders,
    mapping,
    ...(byField
      ? { factor: "1" }
      : {
          ...(form.currency.trim() === "" ? {} : { currency: form.currency }),
          factor: form.factor,
        }),
    decimalSeparator: form.decimalSeparator,
    assetTypes: [...form.assetTypes],
    tickerMap: tickerMapOf(form.tickerMap),
    minRefreshMinutes: form.minRefreshMinutes,
  };
}

/** The price column mapping of a sheet source (delimiter "," and a header row). */
export function sheetPriceMapping(columns: Record<PriceColumnField, string>) {
  return {
    priceColumn: columns.price,
    tickerColumn: columns.ticker,
    dateColumn: columns.date,
    currencyColumn: columns.currency,
    delimiter: ",",
    hasHeader: true,
  };
}

/** The input of a sheet source from what the dialog knows. */
export function sheetSourceInput(args: {
  form: PriceSourceForm;
  sheet: SheetFormState;
  urlTemplate: string;
  descriptor: Omit<SheetDescriptor, "catalogColumns">;
  decimalSeparator: string;
  activeRows?: number;
}): PriceSourceInput {
  const { form, sheet } = args;
  return {
    name: form.name,
    kind: "sheet",
    urlTemplate: args.urlTemplate,
    apiKey: null,
    headers: null,
    mapping: {
      ...sheetPriceMapping(sheet.priceColumns),
      sheet: { ...args.descriptor, version: 1, catalogColumns: { ...sheet.catalogColumns } },
    },
    factor: "1",
    decimalSeparator: args.decimalSeparator,
    assetTypes: [...form.assetTypes],
    tickerMap: tickerMapOf(form.tickerMap),
    minRefreshMinutes: form.minRefreshMinutes,
    ...(args.activeRows === undefined ? {} : { activeRows: args.activeRows }),
  };
}

/** What the dialog hands to the form of each mode. */
export interface ModeProps {
  source: PriceSource | null;
  sources: readonly PriceSource[];
  busy: boolean;
  setBusy: (busy: boolean) => void;
  /** Stores the input as the edited source or a new one: the error text, or null once saved
   * (the dialog then closes). */
  save: (input: PriceSourceInput) => Promise<string | null>;
  onCancel: () => void;
  onSwitchMode?: () => void;
}
