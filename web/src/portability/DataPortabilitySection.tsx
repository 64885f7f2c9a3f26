// The settings card "Przenośność Danych": backup export, the offline decryption tool, CSV export and the import panel.
import { useState } from "react";
import { ignoreSaveCancel } from "../platform";
import { Button } from "../ui";
import { BackupExportDialog, useBackupReminder } from "./backup-reminder";
import { DataImportPanel } from "./DataImportPanel";
import { exportTransactionsCsvFile } from "./transactions-csv";

const SAVE_FAILED = "Nie udało się zapisać pliku. Spróbuj ponownie.";

async function saveDecryptToolFile(): Promise<void> {
  const { saveDecryptTool } = await import("../protection/decrypt-tool-html");
  await saveDecryptTool();
}

export function DataPortabilitySection() {
  const { hasUnbackedChanges } = useBackupReminder();
  const [exportOpen, setExportOpen] = useState(false);
  const [exportingCsv, setExportingCsv] = useState(false);
  const [saveError, setSaveError] = useState(false);

  const save = async (work: () => Promise<void>) => {
    setSaveError(false);
    try {
      await ignoreSaveCancel(work());
    } catch (error) {
      console.error("[PORTABILITY] File not saved:", error);
      setSaveError(true);
    }
  };

  const exportCsv = async () => {
    setExportingCsv(true);
    try {
      await save(exportTransactionsCsvFile);
    } finally {
      setExportingCsv(false);
    }
  };

  return (
    <div className="flex flex-col gap-4" data-testid="data-portability-section">
      <div>
        <h3 className="font-heading text-lg font-semibold">Przenośność Danych</h3>
        <p className="text-sm text-muted-foreground">
          Eksportuj pełną historię transakcji do pliku CSV (separator średnik, kodowanie UTF-8).
          Plik można otworzyć bezpośrednio w Microsoft Excel lub Google Sheets.
        </p>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Button data-testid="export-json-btn" onClick={() => setExportOpen(true)}>
          Eksportuj kopię zapasową (JSON)
        </Button>
        {hasUnbackedChanges && (
          <span data-testid="backup-unsaved-changes" className="text-sm text-amber-600">
            Są zmiany od ostatniej kopii
          </span>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Button
          variant="outline"
          data-testid="save-decrypt-tool"
          onClick={() => void save(saveDecryptToolFile)}
        >
          Zapisz narzędzie do odszyfrowania
        </Button>
        <span className="text-sm text-muted-foreground">
          Otworzy zaszyfrowaną kopię bez Kwintara — zapisz je obok kopii.
        </span>
      </div>
      <div>
        <Button
          variant="outline"
          data-testid="export-csv-btn"
          disabled={exportingCsv}
          onClick={() => void exportCsv()}
        >
          {exportingCsv ? "Eksportowanie…" : "Eksportuj do CSV"}
        </Button>
      </div>
      {saveError && (
        <p role="alert" data-testid="file-save-error" className="text-sm text-destructive">
          {SAVE_FAILED}
        </p>
      )}
      <hr className="border-border" />
      <DataImportPanel />
      <BackupExportDialog open={exportOpen} onOpenChange={setExportOpen} />
    </div>
  );
}
