// The price-history import: the dialog that previews a history CSV file per instrument and saves
// it, and the button of the price source settings that opens it.
import { useState } from "react";
import type { HistoryImportPreview } from "../core";
import { mutateDatabase } from "../lib/db";
import { HISTORY_WIZARD_COPY_URL } from "../lib/hosts";
import { platform } from "../platform";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "../ui";
import { getQueryDb } from "../lib/db";

/** What the file must hold: the maker's wizard when the product names one, else the layout. */
export function HistoryFileHelp({ wizardUrl }: { wizardUrl: string | null }) {
  if (!wizardUrl) {
    return (
      <DialogDescription data-testid="history-layout-help">
        Plik CSV w formacie zakładki historia_mies lub historia_rok: w komórce A1 znacznik
        „#kwintar:historia_mies:v1” albo „#kwintar:historia_rok:v1”, w wierszu 2 nagłówki „Ticker”,
        „Data”, „Cena” (opcjonalnie „Min”, „Max”, „Waluta”), od wiersza 3 jedno zamknięcie w
        wierszu. Plik zostaje na tym urządzeniu.
      </DialogDescription>
    );
  }
  return (
    <DialogDescription>
      Plik CSV w formacie zakładki historia_mies lub historia_rok (np. pobrany z Twojego kreatora
      historii). Plik zostaje na tym urządzeniu.{" "}
      <a
        href={wizardUrl}
        target="_blank"
        rel="noopener noreferrer"
        data-testid="history-wizard-copy-link"
        className="underline"
      >
        Kreator historii
      </a>{" "}
      (skopiuj na swoje konto, nie publikuj).
    </DialogDescription>
  );
}

export function parseHistoryCsv(text: string): HistoryImportPreview {
  return getQueryDb().parseHistoryImport(text);
}

/** Stores the preview's rows as "import" closes in one transaction; the rows stored. */
export function saveHistoryImport(preview: HistoryImportPreview): Promise<number> {
  return mutateDatabase((db) => db.saveHistoryImportRows(preview));
}

/** Reads a CSV file chosen by the user; nothing when the user cancelled. */
export async function pickHistoryFile(): Promise<HistoryImportPreview | null> {
  const file = await platform.readFile(".csv");
  return file ? parseHistoryCsv(file.content) : null;
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export interface HistoryImportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onPickFile: () => Promise<HistoryImportPreview | null>;
  onSave: (preview: HistoryImportPreview) => Promise<number>;
}

export function HistoryImportDialog({
  open,
  onOpenChange,
  onPickFile,
  onSave,
}: HistoryImportDialogProps) {
  const [preview, setPreview] = useState<HistoryImportPreview | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<number | null>(null);
  const [saving, setSaving] = useState(false);

  const pick = async () => {
    setError(null);
    setSaved(null);
    try {
      const next = await onPickFile();
      if (next) setPreview(next);
    } catch (failure) {
      setPreview(null);
      setError(messageOf(failure));
    }
  };

  const save = async () => {
    if (!preview) return;
    setSaving(true);
    setError(null);
    try {
      setSaved(await onSave(preview));
      setPreview(null);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setSaving(false);
    }
  };

  const canSave = preview !== null && preview.rows.length > 0 && !saving;
  return (
    <Dialog open={open} onOpenChange={(next) => (saving ? undefined : onOpenChange(next))}>
      <DialogContent data-testid="history-import-dialog" className="sm:max-w-lg">
        <DialogHeader>
          <DialogTitle>Import historii cen</DialogTitle>
          <HistoryFileHelp wizardUrl={HISTORY_WIZARD_COPY_URL} />
        </DialogHeader>
        <Button
          variant="outline"
          className="w-fit"
          data-testid="history-import-pick"
          disabled={saving}
          onClick={() => void pick()}
        >
          Wybierz plik CSV
        </Button>
        {error !== null && (
          <p data-testid="history-import-error" className="text-sm font-medium text-destructive">
            {error}
          </p>
        )}
        {preview !== null && (
          <div data-testid="history-import-preview" className="flex flex-col gap-1 text-sm">
            {preview.instruments.length === 0 ? (
              <p>Brak wierszy do zapisania.</p>
            ) : (
              preview.instruments.map((item) => (
                <p key={item.ticker} data-testid={`history-import-instrument-${item.ticker}`}>
                  <span className="font-medium">{item.ticker}</span>
                  {` ${item.from} – ${item.to}, wierszy: ${item.rows}`}
                  {item.inPortfolio ? "" : " (poza portfelem)"}
                </p>
              ))
            )}
            {preview.skippedNoCurrency.length > 0 && (
              <p data-testid="history-import-skipped">
                Pominięte — brak waluty (dodaj kolumnę Waluta):{" "}
                {preview.skippedNoCurrency.join(", ")}
              </p>
            )}
            {preview.rejected.length > 0 && (
              <div data-testid="history-import-rejected">
                <p>Odrzucone wiersze: {preview.rejected.length}</p>
                <ul className="max-h-32 overflow-y-auto text-muted-foreground">
                  {preview.rejected.map((row) => (
                    <li key={row.line}>
                      wiersz {row.line}: {row.reason}
                    </li>
                  ))}
                </ul>
              </div>
            )}
          </div>
        )}
        {saved !== null && (
          <p data-testid="history-import-saved" className="text-sm">
            Zapisano wierszy historii: {saved}
          </p>
        )}
        <DialogFooter>
          <Button data-testid="history-import-save" disabled={!canSave} onClick={() => void save()}>
            {saving ? "Zapisuję…" : "Zapisz"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

/** The button "Importuj historię z CSV" with its dialog, for the price source settings. */
export function HistoryImportButton() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button variant="outline" data-testid="import-history-btn" onClick={() => setOpen(true)}>
        Importuj historię z CSV
      </Button>
      <HistoryImportDialog
        open={open}
        onOpenChange={setOpen}
        onPickFile={pickHistoryFile}
        onSave={saveHistoryImport}
      />
    </>
  );
}
