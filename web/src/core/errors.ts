// Error classes that cross the seam by name, and the one function that turns error records into them.

/** An error record as the core sends it. */
export interface CoreErrorRecord {
  name: string;
  message: string;
  detail: unknown;
}

export class DatabaseLockedError extends Error {
  override name = "DatabaseLockedError";
  constructor(message = "Database is encrypted and locked") {
    super(message);
  }
}

export class CorruptDatabaseError extends Error {
  override name = "CorruptDatabaseError";
  constructor(message = "Encrypted database is damaged") {
    super(message);
  }
}

export class UnsupportedDatabaseError extends Error {
  override name = "UnsupportedDatabaseError";
  constructor(message = "Encrypted database was written by a newer version") {
    super(message);
  }
}

export class ProtectionUnavailableError extends Error {
  override name = "ProtectionUnavailableError";
  constructor(message = "Protection is unavailable without persistent storage") {
    super(message);
  }
}

/** A failure that the core reports under its own name (SQLite, arguments, dates, ...). */
export class CoreError extends Error {
  readonly detail: unknown;
  constructor(name: string, message: string, detail: unknown = null) {
    super(message);
    this.name = name;
    this.detail = detail;
  }
}

/** The detail of an OwnSourceError: the kind of problem and its fields. */
export interface OwnSourceErrorDetail {
  kind:
    | "PathNotFound"
    | "ColumnNotFound"
    | "BadDate"
    | "BadNumber"
    | "NoRowsForTicker"
    | "MissingApiKey"
    | "TooManyActiveRows"
    | "BadResponse"
    | "HostNotAllowed";
  [field: string]: unknown;
}

/** A failure of an own price source, with a Polish message built from its detail. */
export class OwnSourceError extends CoreError {
  declare readonly detail: OwnSourceErrorDetail;
  constructor(message: string, detail: OwnSourceErrorDetail) {
    super("OwnSourceError", message, detail);
  }
}

/** A published spreadsheet that does not follow the template (link, marker, index, columns). */
export class SheetTemplateError extends CoreError {
  declare readonly detail: { kind: string; [field: string]: unknown };
  constructor(message: string, detail: { kind: string; [field: string]: unknown }) {
    super("SheetTemplateError", message, detail);
  }
}

/** A record the page does not know how to read: a bug on one side of the seam. */
export class InternalError extends Error {
  override name = "InternalError";
  readonly record: unknown;
  constructor(message: string, record: unknown) {
    super(message);
    this.record = record;
  }
}

/**
 * The module itself failed (a trap of the engine, not an error record): its memory can no longer
 * be trusted, so that instance answers nothing more and none of its state is ever saved.
 */
export class CoreFaultError extends Error {
  override name = "CoreFaultError";
  constructor(override readonly cause: unknown) {
    super(`The core module stopped after a fault: ${String(cause)}`);
  }
}

const DATABASE_ERRORS: Record<string, new (message?: string) => Error> = {
  DatabaseLockedError,
  CorruptDatabaseError,
  UnsupportedDatabaseError,
  ProtectionUnavailableError,
};

/**
 * Names the core uses for its own failures; each keeps its name, message and detail. A plain
 * "Error" is an exception no rule of the core named: it becomes a logged internal error.
 */
const CORE_ERROR_NAMES = new Set([
  "SqliteError",
  "RangeError",
  "SyntaxError",
  "InvalidArgumentError",
  "ValidationError",
  "UnknownCommandError",
  "NotFoundError",
  "NotInitializedError",
  "DataError",
  "CalculationError",
  "InvalidDateError",
  "FutureDateError",
  "TickerTakenError",
  // Refusals and currency conflicts carry a Polish message meant for the person.
  "RefusedError",
  "CurrencyMismatchError",
]);

/** The first message per field that a ValidationError of the core carries, if it is one. */
export function fieldErrorsOf(error: unknown): Record<string, string> | undefined {
  if (!(error instanceof CoreError) || error.name !== "ValidationError") return undefined;
  const detail = error.detail as { fieldErrors?: unknown } | null;
  const fieldErrors = detail?.fieldErrors;
  if (typeof fieldErrors !== "object" || fieldErrors === null) return undefined;
  const messages: Record<string, string> = {};
  for (const [field, message] of Object.entries(fieldErrors)) {
    if (typeof message === "string") messages[field] = message;
  }
  return messages;
}

function isRecord(value: unknown): value is CoreErrorRecord {
  if (typeof value !== "object" || value === null) return false;
  const { name, message } = value as Record<string, unknown>;
  return typeof name === "string" && typeof message === "string";
}

function isKindRecord(detail: unknown): detail is { kind: string } {
  return (
    typeof detail === "object" &&
    detail !== null &&
    typeof (detail as { kind?: unknown }).kind === "string"
  );
}

/** Turns an error record of the core into the page's error class of the same name. */
export function coerceError(record: unknown): Error {
  if (isRecord(record)) {
    const DatabaseError = DATABASE_ERRORS[record.name];
    if (DatabaseError) return new DatabaseError(record.message || undefined);
    if (record.name === "OwnSourceError" && isKindRecord(record.detail)) {
      return new OwnSourceError(record.message, record.detail as OwnSourceErrorDetail);
    }
    if (record.name === "SheetTemplateError" && isKindRecord(record.detail)) {
      return new SheetTemplateError(record.message, record.detail);
    }
    if (CORE_ERROR_NAMES.has(record.name)) {
      return new CoreError(record.name, record.message, record.detail ?? null);
    }
  }
  const error = new InternalError(
    isRecord(record)
      ? `Unexpected error from the core: ${record.name}: ${record.message}`
      : "Malformed error record from the core",
    record,
  );
  console.error("[CORE] Internal error:", error);
  return error;
}
