// The request-log screen: every request sent to another host in the last 30 days, its export
// and its clearing.
import { ArrowLeft } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { Link } from "react-router";
import { dbEvents, initializeDatabase, localDateString } from "../lib/db";
import { ignoreSaveCancel, platform } from "../platform";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  BaseCard,
  Button,
  mergeClasses,
} from "../ui";
import {
  clearRequestLog,
  describeRequestUrl,
  purposeLabel,
  readRequestLog,
  REQUEST_LOG_MAX_ROWS,
  REQUEST_LOG_RETENTION_MS,
  REQUEST_LOG_SECRET_NOTE,
  requestLogCsv,
  type RequestLogRow,
} from "./logged-fetch";

export const REQUEST_LOG_SHOWN_ROWS = 500;
const RETENTION_DAYS = REQUEST_LOG_RETENTION_MS / 86_400_000;
const RELOAD_DELAY_MS = 300;

export interface RequestLog {
  rows: RequestLogRow[];
  error: string | null;
  clear(): void;
  exportCsv(): Promise<void>;
}

export function requestLogFileName(date: Date = new Date()): string {
  return `kwintar-log-zapytan-${localDateString(date)}.csv`;
}

export function useRequestLog(): RequestLog {
  const [rows, setRows] = useState<RequestLogRow[]>([]);
  const [error, setError] = useState<string | null>(null);
  const rowsRef = useRef<RequestLogRow[]>([]);
  const running = useRef(false);
  const wanted = useRef(false);
  const alive = useRef(true);

  // Loads never overlap: an event during a load causes exactly one more load after it.
  const load = useCallback(async () => {
    if (running.current) {
      wanted.current = true;
      return;
    }
    running.current = true;
    try {
      do {
        wanted.current = false;
        try {
          await initializeDatabase();
          const read = readRequestLog();
          if (!alive.current) return;
          rowsRef.current = read;
          setRows(read);
          setError(null);
        } catch (failure) {
          console.error("[NETWORK] Failed to read the request log:", failure);
          if (alive.current) {
            setError(failure instanceof Error ? failure.message : String(failure));
          }
        }
      } while (wanted.current && alive.current);
    } finally {
      running.current = false;
    }
  }, []);

  useEffect(() => {
    alive.current = true;
    void load();
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onEvent = () => {
      clearTimeout(timer);
      timer = setTimeout(() => void load(), RELOAD_DELAY_MS);
    };
    dbEvents.addEventListener("network-log-updated", onEvent);
    dbEvents.addEventListener("db-updated", onEvent);
    return () => {
      alive.current = false;
      clearTimeout(timer);
      dbEvents.removeEventListener("network-log-updated", onEvent);
      dbEvents.removeEventListener("db-updated", onEvent);
    };
  }, [load]);

  return {
    rows,
    error,
    clear: () => {
      clearRequestLog();
      rowsRef.current = [];
      setRows([]);
    },
    exportCsv: () =>
      ignoreSaveCancel(
        platform.saveFile(
          requestLogFileName(),
          requestLogCsv(rowsRef.current),
          "text/csv;charset=utf-8",
        ),
      ),
  };
}

const TIME_FORMAT = new Intl.DateTimeFormat("pl-PL", { dateStyle: "short", timeStyle: "medium" });

function statusText(status: number | null): string {
  if (status === 0) return "wysłano (bez odpowiedzi)";
  if (status === null) return "błąd";
  return String(status);
}

function LogRow({ row }: { row: RequestLogRow }) {
  const recipient = describeRequestUrl(row.url);
  const failed = row.statusCode === null || row.statusCode >= 400;
  return (
    <tr data-testid="network-log-row" className="border-t align-top">
      <td className="px-2 py-1 whitespace-nowrap">{TIME_FORMAT.format(new Date(row.timestamp))}</td>
      <td data-testid="network-log-recipient" className="px-2 py-1">
        {recipient.label}
      </td>
      <td data-testid="network-log-via-proxy" className="px-2 py-1">
        {recipient.viaProxy ? "tak" : "nie"}
      </td>
      <td className="px-2 py-1">{purposeLabel(row.purpose)}</td>
      <td className="px-2 py-1">{row.method}</td>
      <td
        data-testid="network-log-status"
        className={mergeClasses("px-2 py-1 whitespace-nowrap", failed && "text-destructive")}
      >
        {statusText(row.statusCode)}
      </td>
      <td className="px-2 py-1 whitespace-nowrap">{row.responseTime ?? ""} ms</td>
      <td className="px-2 py-1">{row.error ?? ""}</td>
      <td className="px-2 py-1 break-all">
        {row.url}
        {row.hasSecret === 1 && (
          <div data-testid="network-log-secret" className="text-xs text-muted-foreground">
            {REQUEST_LOG_SECRET_NOTE}
          </div>
        )}
      </td>
    </tr>
  );
}

export function NetworkLogPage() {
  const { rows, error, clear, exportCsv } = useRequestLog();
  const [saveFailed, setSaveFailed] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const shown = rows.slice(0, REQUEST_LOG_SHOWN_ROWS);

  const onExport = async () => {
    setSaveFailed(false);
    try {
      await exportCsv();
    } catch (failure) {
      console.error("[NETWORK] Failed to save the request log:", failure);
      setSaveFailed(true);
    }
  };

  return (
    <div data-testid="network-log-page" className="space-y-4">
      <Link
        to="/settings/konserwacja"
        className="inline-flex items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
      >
        <ArrowLeft className="size-4" aria-hidden="true" />
        Konserwacja
      </Link>
      <h2 className="text-2xl font-bold">Log zapytań</h2>
      <BaseCard>
        <p className="text-sm">
          Każde zapytanie o notowania i kursy walut, które Kwintar wysyła do internetu, jest
          zapisywane lokalnie na tym urządzeniu. Zapytania do NBP idą bezpośrednio albo przez serwer
          Kwintara — zależnie od wyboru w Ustawienia → Źródła cen; do Twoich źródeł cen —
          bezpośrednio. Log przechowuje wpisy z ostatnich {RETENTION_DAYS} dni (maksymalnie{" "}
          {REQUEST_LOG_MAX_ROWS} najnowszych). Pobieranie plików samej aplikacji nie jest
          rejestrowane.
        </p>
      </BaseCard>
      <div className="flex flex-wrap gap-2">
        <Button
          variant="outline"
          data-testid="network-log-export-btn"
          disabled={rows.length === 0}
          onClick={() => void onExport()}
        >
          Eksportuj CSV
        </Button>
        <Button
          variant="destructive"
          data-testid="network-log-clear-btn"
          disabled={rows.length === 0}
          onClick={() => setConfirming(true)}
        >
          Wyczyść log
        </Button>
      </div>
      {saveFailed && (
        <p data-testid="file-save-error" role="alert" className="text-sm text-destructive">
          Nie udało się zapisać pliku. Spróbuj ponownie.
        </p>
      )}
      {error !== null ? (
        <p data-testid="network-log-error" className="text-sm text-destructive">
          Nie udało się odczytać logu zapytań: {error}
        </p>
      ) : rows.length === 0 ? (
        <p data-testid="network-log-empty" className="text-sm text-muted-foreground">
          Brak zarejestrowanych zapytań w ostatnich {RETENTION_DAYS} dniach.
        </p>
      ) : (
        <>
          {rows.length > REQUEST_LOG_SHOWN_ROWS && (
            <p data-testid="network-log-truncated-note" className="text-sm text-muted-foreground">
              Pokazano {REQUEST_LOG_SHOWN_ROWS} najnowszych z {rows.length}. Pełny log jest w
              eksporcie CSV.
            </p>
          )}
          <div className="overflow-x-auto">
            <table data-testid="network-log-table" className="w-full text-left text-xs">
              <thead>
                <tr>
                  {[
                    "Czas",
                    "Odbiorca",
                    "Przez proxy Kwintar",
                    "Cel",
                    "Metoda",
                    "Status",
                    "Czas odpowiedzi",
                    "Błąd",
                    "URL",
                  ].map((header) => (
                    <th key={header} className="px-2 py-1 font-medium">
                      {header}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {shown.map((row) => (
                  <LogRow key={row.id} row={row} />
                ))}
              </tbody>
            </table>
          </div>
        </>
      )}
      <AlertDialog open={confirming} onOpenChange={setConfirming}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Wyczyścić log zapytań?</AlertDialogTitle>
            <AlertDialogDescription>
              Wszystkie zarejestrowane zapytania zostaną usunięte z tego urządzenia. Nowe zapytania
              będą rejestrowane dalej.
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Anuluj</AlertDialogCancel>
            <Button
              type="button"
              variant="destructive"
              data-testid="network-log-confirm-clear-btn"
              onClick={() => {
                clear();
                setConfirming(false);
              }}
            >
              Tak, wyczyść log
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </div>
  );
}
