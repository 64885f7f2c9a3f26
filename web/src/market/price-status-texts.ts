// The texts of price status shared by the dashboard, the positions list and the settings: time
// formats, NBP route names, ticker and source state texts and the own-source error messages.
import type { NbpStatus, SourceStatusRow, TickerStatusRow } from "../core";
import { isHostNotAllowedMessage } from "../core/source";
import { HOSTS } from "../lib/hosts";
import type { FxRoute } from "../lib/settings/store";

export const PRICE_STATUS_PATH = "/settings/ceny/stan";
export const NBP_ROUTE_SETTING_PATH = "/settings/ceny#kursy-nbp";

export const FX_ROUTE_LABELS: Readonly<Record<FxRoute, string>> = Object.freeze({
  direct: "Bezpośrednio z NBP",
  proxy: "Przez serwer Kwintara",
});

export const FX_ROUTE_PHRASES: Readonly<Record<FxRoute, string>> = Object.freeze({
  direct: "bezpośrednio z NBP",
  proxy: "przez serwer Kwintara",
});

export function otherFxRoute(route: string): FxRoute {
  return route === "direct" ? "proxy" : "direct";
}

function twoDigits(value: number): string {
  return String(value).padStart(2, "0");
}

/** Local time as HH:MM. */
export function formatShortTime(ms: number): string {
  const date = new Date(ms);
  return `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`;
}

/** Local day and month as DD.MM, then ", " and the time. */
export function formatDayTime(ms: number): string {
  const date = new Date(ms);
  return `${twoDigits(date.getDate())}.${twoDigits(date.getMonth() + 1)}, ${formatShortTime(ms)}`;
}

/** Whole seconds rounded up, as minutes and two-digit seconds (75 s give "1:15"). */
export function formatCountdown(ms: number): string {
  const seconds = Math.max(0, Math.ceil(ms / 1000));
  return `${Math.floor(seconds / 60)}:${twoDigits(seconds % 60)}`;
}

/** A price date "YYYY-MM-DD" as DD.MM.YYYY. */
export function formatPriceDate(date: string): string {
  const [year, month, day] = date.split("-");
  return year && month && day ? `${day}.${month}.${year}` : date;
}

export function isBrowserNetworkError(text: string): boolean {
  const lower = text.toLowerCase();
  return ["failed to fetch", "networkerror", "load failed", "network request failed"].some(
    (needle) => lower.includes(needle),
  );
}

export function nbpStatusText(nbp: NbpStatus): string {
  const time = nbp.lastAt === null ? null : formatDayTime(nbp.lastAt);
  switch (nbp.state) {
    case "ok":
      return time ? `Ostatnie pobranie: ${time}` : "OK";
    case "failed":
      return `Ostatnia próba nieudana${time ? ` (${time})` : ""}`;
    default:
      return "Jeszcze nie pobrano";
  }
}

export function nbpFailureAdvice(route: string): string {
  return `Nie udało się pobrać kursów z NBP. Jeśli masz internet, spróbuj ${FX_ROUTE_PHRASES[otherFxRoute(route)]}.`;
}

/** The hint of a ticker row, or null when there is none. */
export function tickerPriceStateText(row: TickerStatusRow): string | null {
  switch (row.state) {
    case "ok":
      return row.priceDate ? null : "Brak zapisanej ceny";
    case "not-in-sheet":
      return row.sourceKind === "sheet"
        ? `Brak w arkuszu cen — dodaj wiersz (Ticker ${row.ticker}, Ticker Google …)`
        : "Źródło nie zna tego tickera — sprawdź mapowanie tickerów";
    case "inactive-row":
      return "Wiersz nieaktywny — wpisz „tak” w kolumnie Aktywny";
    case "sheet-loading":
      return "Arkusz jeszcze się wczytuje — spróbuj za chwilę";
    case "unreadable":
      return `Nieczytelna cena w arkuszu${row.detail ? ` (${row.detail})` : ""}`;
    case "source-error":
      if (row.detail && isHostNotAllowedMessage(row.detail)) return row.detail;
      if (row.nextAttemptAt !== null)
        return `Źródło wstrzymane do ${formatShortTime(row.nextAttemptAt)}`;
      return "Błąd źródła";
    case "no-source":
      return "Brak źródła cen — przypisz typ instrumentu w Źródłach cen";
    case "not-checked":
      return "Jeszcze nie sprawdzono — odśwież ceny";
  }
}

export function sourceStateText(row: SourceStatusRow, now: number): string {
  switch (row.state) {
    case "ok":
      return "OK";
    case "never":
      return "jeszcze nie pobrano";
    case "stale":
      return "brak udanego pobrania od ponad 32 h";
    case "failed": {
      const wait =
        row.nextAttemptAt !== null && row.nextAttemptAt > now
          ? ` — następna próba za ${formatCountdown(row.nextAttemptAt - now)}`
          : "";
      return `błąd: ${row.error ?? "nieznany"}${wait}`;
    }
  }
}

export const SHEET_ROLE_LABELS = Object.freeze({
  ceny: "Ceny",
  katalog: "Katalog",
  historia_mies: "Historia miesięczna",
  historia_rok: "Historia roczna",
});

export const PRICE_COLUMN_LABELS = Object.freeze({
  ticker: "ticker",
  price: "cena",
  currency: "waluta",
  date: "data",
});

export const CATALOG_COLUMN_LABELS = Object.freeze({
  ticker: "ticker",
  googleTicker: "ticker Google",
  isin: "ISIN",
  name: "nazwa",
  type: "typ",
  listingCurrency: "waluta notowania",
  assetClass: "klasa aktywów",
  region: "region",
  marketType: "typ rynku",
  theme: "temat",
  exposureCurrency: "waluta ekspozycji",
});

export const DECIMAL_SEPARATOR_UNKNOWN_TEXT =
  "Nie da się ustalić separatora dziesiętnego — wybierz go";

export const SOURCE_NETWORK_ERROR_TEXT =
  "Nie udało się pobrać odpowiedzi. Adres musi pozwalać na odczyt z przeglądarki (CORS) — opublikowany arkusz (pub?output=csv) na to pozwala, wiele API nie. Alternatywa: import pliku CSV. Kwintar nigdy nie pośredniczy w żądaniach.";

function field(detail: Record<string, unknown>, key: string): string {
  const value = detail[key];
  return typeof value === "string" || typeof value === "number" ? String(value) : "";
}

/** The Polish text of an own-source error detail. */
export function formatSourceError(detail: { kind: string; [key: string]: unknown }): string {
  switch (detail.kind) {
    case "invalid":
      return field(detail, "message");
    case "network":
      return SOURCE_NETWORK_ERROR_TEXT;
    case "http":
      return `Źródło odpowiedziało błędem HTTP ${field(detail, "status")}`;
    case "UnknownDecimalSeparator":
      return DECIMAL_SEPARATOR_UNKNOWN_TEXT;
    case "PathNotFound":
      return `Nie znaleziono ścieżki ${field(detail, "path")} w odpowiedzi`;
    case "ColumnNotFound":
      return `Nie znaleziono kolumny „${field(detail, "column")}” w nagłówku`;
    case "BadDate":
      return `Nieczytelna data w wierszu ${field(detail, "row")}: „${field(detail, "value")}”`;
    case "BadNumber":
      return `Cena nie jest liczbą w wierszu ${field(detail, "row")}: „${field(detail, "value")}”`;
    case "NoRowsForTicker": {
      const dropped = detail.dropped as Record<string, unknown> | null | undefined;
      return dropped
        ? `Brak ceny dla tickera ${field(detail, "ticker")}: wiersz ${field(dropped, "row")} zawiera „${field(dropped, "value")}”`
        : `Brak wierszy dla tickera ${field(detail, "ticker")}`;
    }
    case "MissingApiKey":
      return "Adres używa {KEY}, ale klucz API nie jest wpisany";
    case "TooManyActiveRows":
      return `Arkusz ma ${field(detail, "active")} aktywnych wierszy cen (limit ${field(detail, "limit")}) — wyłącz część w kolumnie Aktywny lub w zakładce grupy`;
    case "BadResponse":
      return `Nieprawidłowa odpowiedź: ${field(detail, "reason")}`;
    case "HostNotAllowed":
      return `Host ${field(detail, "host")} nie jest dozwolony — Kwintar pobiera ceny tylko z arkusza Google (${HOSTS.sheetsDocumentHost})`;
    default:
      return field(detail, "message") || detail.kind;
  }
}
