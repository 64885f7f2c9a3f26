// Typed commands of the request log, logged-address recipients and the source-host allow-list.
import { runCommand } from "./run";

/** What the logged fetch records for one request, its secret already masked. */
export interface RequestRecord {
  url: string;
  method: string;
  purpose: string;
  statusCode: number | null;
  responseTimeMs: number;
  error: string | null;
  /** Epoch milliseconds when the call began. */
  at: number;
  hasSecret: boolean;
}

/** A row of `network_logs`; the timestamp in epoch milliseconds (whole seconds). */
export interface RequestLogRow {
  id: string;
  timestamp: number;
  url: string;
  method: string;
  purpose: string;
  statusCode: number | null;
  responseTime: number | null;
  error: string | null;
  hasSecret: number;
}

export interface RecipientDescription {
  host: string;
  label: string;
  viaProxy: boolean;
}

/** Inserts the records with one statement and prunes, in one transaction. */
export function writeRequestRecords(records: RequestRecord[], now: number): void {
  runCommand("network.record", { records, now });
}

export function pruneRequestRows(now: number): void {
  runCommand("network.prune", { now });
}

export function readRequestRows(now: number): RequestLogRow[] {
  return runCommand("network.read", { now });
}

export function deleteRequestRows(): void {
  runCommand("network.clear");
}

/** The CSV text; each row may carry its zone offset (minutes east of UTC) for the local time. */
export function requestRowsCsv(
  rows: (RequestLogRow & { utcOffsetMinutes?: number })[],
  nbpHost: string,
): string {
  return runCommand("network.csv", { rows, nbpHost });
}

export function describeUrl(url: string, nbpHost: string): RecipientDescription {
  return runCommand("network.describeUrl", { url, nbpHost });
}

export function requestPurposeLabel(code: string): string {
  return runCommand("network.purposeLabel", { code });
}

export function allowedSourceHost(
  host: string,
  documentHost: string,
  allowTestHosts: boolean,
): boolean {
  return runCommand("network.isAllowedSourceHost", {
    host,
    documentHost,
    allowTestHosts,
  });
}

declare module "./run" {
  interface Commands {
    "network.record": { args: { records: RequestRecord[]; now: number }; result: unknown };
    "network.prune": { args: { now: number }; result: unknown };
    "network.read": { args: { now: number }; result: RequestLogRow[] };
    "network.clear": { args: null; result: unknown };
    "network.csv": {
      args: { rows: (RequestLogRow & { utcOffsetMinutes?: number })[]; nbpHost: string };
      result: string;
    };
    "network.describeUrl": { args: { url: string; nbpHost: string }; result: RecipientDescription };
    "network.purposeLabel": { args: { code: string }; result: string };
    "network.isAllowedSourceHost": {
      args: { host: string; documentHost: string; allowTestHosts: boolean };
      result: boolean;
    };
  }
}
