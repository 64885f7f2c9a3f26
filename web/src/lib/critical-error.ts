// The notice that replaces the whole page when the database cannot be opened.

export const DB_CRITICAL_ERROR_HTML =
  '<div id="db-critical-error">Błąd bazy danych. Zapisane dane nie zostały zmienione — zamknij inne karty Kwintara i odśwież stronę.</div>';

export function showDatabaseCriticalError(): void {
  document.body.innerHTML = DB_CRITICAL_ERROR_HTML;
}
