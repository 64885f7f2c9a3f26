// The one path of every request to another host: purpose, masked secret, time-limited callers,
// and one row per request in the request log (buffered in memory until the database is ready).
import { isDemoMode } from "../lib/demo-mode";
import type { RequestLogRow, RequestRecord } from "../core";
import { getQueryDb, isDatabaseReady, quietMutate } from "../lib/db";
import { HOSTS } from "../lib/hosts";

export type RequestPurpose =
  | "asset-search"
  | "current-price"
  | "daily-closes"
  | "fx-rate"
  | "nbp-current-rate"
  | "nbp-rate-history"
  | "own-source-price"
  | "own-source-history"
  | "own-source-test"
  | "own-source-catalog"
  | "usage-signal"
  | "feedback"
  | "bond-data";

export type { RequestLogRow, RequestRecord } from "../core";

export const REQUEST_LOG_RETENTION_MS = 2_592_000_000;
export const REQUEST_LOG_MAX_ROWS = 5000;
export const REQUEST_LOG_BUFFER_SIZE = 500;
export const REQUEST_LOG_SECRET_NOTE = "zawiera Twój klucz (ukryty)";

export interface LoggedFetchOptions {
  /** Text to hide in what is recorded (an empty text counts as none). */
  secret?: string;
}

/** Records made while the database was not ready, oldest first. */
let buffer: RequestRecord[] = [];
/** Whether the log has been pruned since the page was loaded. */
let pruned = false;

export function isNetworkBlocked(): boolean {
  return isDemoMode();
}

export function networkBlockedError(): Error {
  return new Error("demo: offline");
}

/**
 * The forms a secret can take in an address or a message, longest first: as given, decoded,
 * URL-encoded, and with "'" escaped as a browser writes it into the query of an address.
 */
function secretForms(secret: string | undefined): string[] {
  if (!secret) return [];
  const forms = new Set<string>([secret]);
  try {
    forms.add(decodeURIComponent(secret));
  } catch {
    // Not an encoded text: the other forms still apply.
  }
  for (const form of [...forms]) {
    forms.add(encodeURIComponent(form));
    for (const text of [form, encodeURIComponent(form)]) forms.add(text.split("'").join("%27"));
  }
  forms.delete("");
  return [...forms].sort((a, b) => b.length - a.length);
}

/** Every occurrence of each form replaced by the replacement ("***" unless given). */
function maskForms(text: string, forms: string[], replacement = "***"): string {
  return forms.reduce((masked, form) => masked.split(form).join(replacement), text);
}

/** The address as fetch sends it: an absolute URL in the platform's own serialisation. */
function sentAddress(url: string): string {
  try {
    return new URL(url).href;
  } catch {
    return url;
  }
}

/**
 * What is sent and what is recorded of it. The secret is swapped for a marker before the address
 * is serialised, so the recorded text never holds the key in whatever form the parser gives it.
 */
function addressesOf(
  url: string,
  forms: string[],
): { sent: string; recorded: string; hasSecret: boolean } {
  const sent = sentAddress(url);
  const hasSecret = forms.some((form) => url.includes(form) || sent.includes(form));
  if (!hasSecret) return { sent, recorded: sent, hasSecret };
  let marker = "kwintarsecret";
  while (url.includes(marker)) marker += "x";
  const recorded = sentAddress(maskForms(url, forms, marker))
    .split(marker)
    .join("***");
  return { sent, recorded: maskForms(recorded, forms), hasSecret };
}

function errorText(error: unknown, forms: string[]): string {
  if (error instanceof Error || (typeof error === "object" && error !== null && "name" in error)) {
    const { name, message } = error as { name?: unknown; message?: unknown };
    if (name === "AbortError") return "timeout";
    return maskForms(String(message ?? ""), forms);
  }
  return maskForms(String(error), forms);
}

function databaseReady(): boolean {
  try {
    return isDatabaseReady();
  } catch {
    return false;
  }
}

/**
 * Sends the request and records it. Returns the response of any status unchanged, or fails with
 * the very error the fetch failed with; sets no time limit of its own.
 */
export async function loggedFetch(
  url: string,
  init: RequestInit = {},
  purpose: RequestPurpose,
  options: LoggedFetchOptions = {},
): Promise<Response> {
  const at = Date.now();
  const forms = secretForms(options.secret || undefined);
  const { sent, recorded: recordedUrl, hasSecret } = addressesOf(url, forms);
  const method = (init.method ?? "GET").toUpperCase();
  const started = performance.now();
  const elapsed = () => Math.round(performance.now() - started);
  let response: Response;
  try {
    if (isNetworkBlocked()) throw networkBlockedError();
    response = await fetch(sent, init);
  } catch (error) {
    recordRequest({
      url: recordedUrl,
      method,
      purpose,
      statusCode: null,
      responseTimeMs: elapsed(),
      error: errorText(error, forms),
      at,
      hasSecret,
    });
    throw error;
  }
  recordRequest({
    url: recordedUrl,
    method,
    purpose,
    statusCode: typeof response.status === "number" ? response.status : null,
    responseTimeMs: elapsed(),
    error: null,
    at,
    hasSecret,
  });
  return response;
}

/** Writes the batch with one insert and its prune; on failure the batch returns to the buffer. */
function writeBatch(batch: RequestRecord[], failureText: string): void {
  let written = false;
  try {
    written =
      quietMutate((db) => {
        db.writeRequestRecords(batch, Date.now());
        return true;
      }) === true;
    if (written) pruned = true;
  } catch (error) {
    console.error(failureText, error);
  }
  if (!written) buffer = [...batch, ...buffer].slice(-REQUEST_LOG_BUFFER_SIZE);
}

/** Stores one record, or keeps it (with at most 499 older ones) until the database is ready. */
export function recordRequest(record: RequestRecord): void {
  try {
    if (!databaseReady()) {
      buffer.push(record);
      if (buffer.length > REQUEST_LOG_BUFFER_SIZE) {
        buffer.splice(0, buffer.length - REQUEST_LOG_BUFFER_SIZE);
      }
      return;
    }
    const batch = [...buffer, record];
    buffer = [];
    writeBatch(batch, "[NETWORK] Failed to record request:");
  } catch (error) {
    console.error("[NETWORK] Failed to record request:", error);
  }
}

export function flushBufferedRequests(): void {
  if (buffer.length === 0 || !databaseReady()) return;
  const batch = buffer;
  buffer = [];
  writeBatch(batch, "[NETWORK] Failed to flush buffered requests:");
}

/** The rows of the last 30 days, newest first; an empty list while the database is not ready. */
export function readRequestLog(): RequestLogRow[] {
  if (!databaseReady()) return [];
  const now = Date.now();
  if (buffer.length > 0) {
    flushBufferedRequests();
  } else if (!pruned) {
    try {
      quietMutate((db) => db.pruneRequestRows(now));
      pruned = true;
    } catch (error) {
      console.error("[NETWORK] Failed to prune the request log:", error);
    }
  }
  return getQueryDb().readRequestRows(now);
}

export function clearRequestLog(): void {
  buffer = [];
  quietMutate((db) => db.deleteRequestRows());
}

/** The CSV text of the rows, each time written in the page's local time. */
export function requestLogCsv(rows: RequestLogRow[]): string {
  const withOffsets = rows.map((row) => ({
    ...row,
    utcOffsetMinutes: -new Date(row.timestamp).getTimezoneOffset(),
  }));
  return getQueryDb().requestRowsCsv(withOffsets, HOSTS.nbpApi);
}

export function describeRequestUrl(url: string) {
  return getQueryDb().describeUrl(url, HOSTS.nbpApi);
}

export function purposeLabel(code: string): string {
  return getQueryDb().requestPurposeLabel(code);
}

/** How many records wait for the database; for tests. */
export function bufferedRequestCountForTests(): number {
  return buffer.length;
}

/** Empties the buffer and forgets the prune, as at page load. */
export function resetRequestLogForTests(): void {
  buffer = [];
  pruned = false;
}
