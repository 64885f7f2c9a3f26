// An edited source whose address is unchanged is not fetched again on save; its column names
// are checked against the header last fetched from that address in this page, when there is one,
// so that a typo shows at once instead of at the next refresh.
import { CoreError } from "../../core";
import {
  inspectPricesTab,
  parseSourceBody,
  type PriceSourceInput,
  type SheetDescriptor,
} from "../../core/source";
import { localDateString } from "../../lib/db";
import { lastHead } from "../../sources/tab-heads";
import type { PriceColumnField } from "./labels";

const COLUMN_KINDS = new Set(["ColumnNotFound", "MissingColumn"]);

/** The message of a missing column; any other failure is left to the next real read. */
function columnProblem(check: () => unknown): string | null {
  try {
    check();
    return null;
  } catch (error) {
    if (!(error instanceof CoreError)) return null;
    const kind = (error.detail as { kind?: unknown } | null)?.kind;
    return typeof kind === "string" && COLUMN_KINDS.has(kind) ? error.message : null;
  }
}

export function sheetColumnProblem(
  urlTemplate: string,
  sheet: Pick<SheetDescriptor, "key" | "roles">,
  columns: Record<PriceColumnField, string>,
): string | null {
  const head = lastHead(urlTemplate);
  const gid = sheet.roles.ceny;
  if (head === null || gid === undefined) return null;
  return columnProblem(() =>
    inspectPricesTab({
      key: sheet.key,
      gid,
      text: head,
      columns,
      heldTickers: [],
      today: localDateString(),
    }),
  );
}

/** For a CSV source whose whole document was fetched from this very address. */
export function csvColumnProblem(input: PriceSourceInput): string | null {
  if (input.kind !== "csv") return null;
  const head = lastHead(input.urlTemplate);
  if (head === null) return null;
  const mapping = {
    ...input.mapping,
    factor: "1",
    decimalSeparator: input.decimalSeparator || ",",
    ...(input.currency ? { currency: input.currency } : {}),
  };
  return columnProblem(() =>
    parseSourceBody({ kind: "csv", mapping: mapping as never }, head, {
      today: localDateString(),
      collectDropped: true,
    }),
  );
}
