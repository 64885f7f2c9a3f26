// The import panel: picks or takes a dropped file, classifies it, and leads through the
// encrypted-backup password, the restore confirmation or the CSV preview.
import { useEffect, useId, useRef, useState, type DragEvent, type FormEvent } from "react";
import { isNativeShell } from "../lib/shell";
import type { ImportMode, TransactionsCsvReading } from "../core";
import { isoDateUtc } from "../lib/db/dates";
import { platform } from "../platform";
import { decryptBackup, isEncryptedBackup } from "../protection/backup-crypto";
import {
  CorruptPayloadError,
  MalformedEnvelopeError,
  UnsupportedEnvelopeError,
  WrongSecretError,
} from "../lib/crypto/envelope";
import {
  Button,
  DestructiveConfirmDialog,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  mergeClasses,
} from "../ui";
import { parseBackupJson, restoreBackup } from "./backup";
import { applyTransactionsImport, parseTransactionsCsv } from "./transactions-csv";

const ACCEPTED = ".csv,.txt,.json";
const UNSUPPORTED = "Obsługiwane są tylko pliki .csv i .json";
const SHOWN_ERRORS = 10;
const PREVIEW_ROWS = 10;

type FileKind = "json" | "csv" | null;

/** JSON or CSV by the name's extension or the type; a name without one is read by its content. */
export function classifyImportFile(name: string, type: string, content: string | null): FileKind {
  const lower = name.toLowerCase();
  if (lower.endsWith(".json") || type === "application/json") return "json";
  if (lower.endsWith(".csv") || lower.endsWith(".txt") || type === "text/csv") return "csv";
  const base = lower.split(/[\\/]/).pop() ?? lower;
  if (content !== null && !base.includes(".")) {
    return content.trimStart().startsWith("{") ? "json" : "csv";
  }
  return null;
}

function messageOf(error: unknown): string {
  return error instanceof Error && error.message ? error.message : "nieznany błąd";
}

function decryptFailure(error: unknown): string {
  if (error instanceof WrongSecretError) return "Nieprawidłowe hasło";
  if (error instanceof UnsupportedEnvelopeError)
    return "Ta kopia pochodzi z nowszej wersji Kwintara.";
  if (error instanceof CorruptPayloadError || error instanceof MalformedEnvelopeError) {
    return "Plik kopii jest uszkodzony i nie da się go odczytać.";
  }
  return "Nie udało się odszyfrować kopii. Spróbuj ponownie.";
}

const quantityFormat = new Intl.NumberFormat("pl-PL", {
  minimumFractionDigits: 4,
  maximumFractionDigits: 4,
  useGrouping: false,
});
const priceFormat = new Intl.NumberFormat("pl-PL", {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  useGrouping: false,
});

interface Notice {
  kind: "success" | "error";
  text: string;
}

export function DataImportPanel() {
  const inputRef = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);
  const [analysing, setAnalysing] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [csv, setCsv] = useState<TransactionsCsvReading | null>(null);
  const [backupText, setBackupText] = useState<string | null>(null);
  const [encryptedText, setEncryptedText] = useState<string | null>(null);

  useEffect(() => {
    if (!notice) return;
    const timer = window.setTimeout(() => setNotice(null), notice.kind === "success" ? 5000 : 8000);
    return () => window.clearTimeout(timer);
  }, [notice]);

  const fail = (text: string) => setNotice({ kind: "error", text });
  const succeed = (text: string) => setNotice({ kind: "success", text });

  const takeBackupText = async (text: string) => {
    await parseBackupJson(text);
    setBackupText(text);
  };

  const handleContent = async (name: string, type: string, content: string) => {
    const kind = classifyImportFile(name, type, content);
    if (kind === null) {
      fail(UNSUPPORTED);
      return;
    }
    try {
      if (kind === "json") {
        if (isEncryptedBackup(content)) setEncryptedText(content);
        else await takeBackupText(content);
      } else {
        setCsv(await parseTransactionsCsv(content));
      }
    } catch (error) {
      fail(`Błąd parsowania pliku: ${messageOf(error)}`);
    }
  };

  const handleFile = async (file: File) => {
    setNotice(null);
    if (classifyImportFile(file.name, file.type, null) === null && file.name.includes(".")) {
      fail(UNSUPPORTED);
      return;
    }
    setAnalysing(true);
    try {
      await handleContent(file.name, file.type, await file.text());
    } catch (error) {
      fail(`Błąd parsowania pliku: ${messageOf(error)}`);
    } finally {
      setAnalysing(false);
    }
  };

  const pick = async () => {
    setNotice(null);
    if (!isNativeShell()) {
      inputRef.current?.click();
      return;
    }
    let picked;
    try {
      picked = await platform.readFile(ACCEPTED);
    } catch (error) {
      fail(`Nie udało się otworzyć pliku: ${messageOf(error)}`);
      return;
    }
    if (!picked) return;
    setAnalysing(true);
    try {
      await handleContent(picked.name, "", picked.content);
    } finally {
      setAnalysing(false);
    }
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragging(false);
    const file = event.dataTransfer.files[0];
    if (file) void handleFile(file);
  };

  return (
    <div className="flex flex-col gap-3" data-testid="data-import-panel">
      <div>
        <h3 className="font-heading text-lg font-semibold">Import danych</h3>
        <p className="text-sm text-muted-foreground">
          Wczytaj plik CSV z historią transakcji lub plik JSON (kopia zapasowa). Obsługiwane
          formaty: Quick-Start (Ticker;Ilość), pełny eksport Kwintar CSV oraz kopia JSON (również
          zaszyfrowana).
        </p>
      </div>
      {/* Only drops land here; the button inside is the way in for keyboards. */}
      {/* eslint-disable-next-line jsx-a11y/no-static-element-interactions */}
      <div
        data-testid="import-drop-zone"
        data-dragging={dragging || undefined}
        onDragOver={(event) => {
          event.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={onDrop}
        className={mergeClasses(
          "flex flex-col items-center gap-2 rounded-lg border-2 border-dashed p-6 text-center text-sm",
          dragging ? "border-primary bg-primary/5" : "border-border",
        )}
      >
        <span>Upuść plik .csv lub .json tutaj</span>
        <Button
          variant="outline"
          data-testid="import-pick-file-btn"
          disabled={analysing}
          onClick={() => void pick()}
        >
          {analysing ? "Analizowanie…" : "Wybierz plik"}
        </Button>
        <input
          ref={inputRef}
          type="file"
          accept={ACCEPTED}
          hidden
          data-testid="import-file-input"
          onChange={(event) => {
            const file = event.target.files?.[0];
            event.target.value = "";
            if (file) void handleFile(file);
          }}
        />
      </div>
      {notice && (
        <p
          data-testid="import-notification"
          role={notice.kind === "error" ? "alert" : "status"}
          data-kind={notice.kind}
          className={mergeClasses(
            "rounded-md p-2 text-sm",
            notice.kind === "success"
              ? "bg-green-100 text-green-900 dark:bg-green-950 dark:text-green-100"
              : "bg-red-100 text-red-900 dark:bg-red-950 dark:text-red-100",
          )}
        >
          {notice.text}
        </p>
      )}
      <EncryptedBackupDialog
        text={encryptedText}
        onClose={() => setEncryptedText(null)}
        onDecrypted={async (plain) => {
          setEncryptedText(null);
          try {
            await takeBackupText(plain);
          } catch (error) {
            fail(`Błąd parsowania pliku: ${messageOf(error)}`);
          }
        }}
      />
      <RestoreDialog
        text={backupText}
        onClose={() => setBackupText(null)}
        onDone={(outcome) => (outcome.ok ? succeed(outcome.text) : fail(outcome.text))}
      />
      <ImportPreview
        reading={csv}
        onClose={() => setCsv(null)}
        onDone={(outcome) => (outcome.ok ? succeed(outcome.text) : fail(outcome.text))}
      />
    </div>
  );
}

function EncryptedBackupDialog({
  text,
  onClose,
  onDecrypted,
}: {
  text: string | null;
  onClose(): void;
  onDecrypted(plain: string): Promise<void>;
}) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog open={text !== null} onOpenChange={(open) => !open && !busy && onClose()}>
      <DialogContent data-testid="encrypted-backup-dialog" showCloseButton={!busy}>
        {text !== null && (
          <EncryptedBackupForm
            text={text}
            busy={busy}
            setBusy={setBusy}
            onClose={onClose}
            onDecrypted={onDecrypted}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}

// Mounted only while a file waits, so the password never outlives the dialog.
function EncryptedBackupForm({
  text,
  busy,
  setBusy,
  onClose,
  onDecrypted,
}: {
  text: string;
  busy: boolean;
  setBusy(busy: boolean): void;
  onClose(): void;
  onDecrypted(plain: string): Promise<void>;
}) {
  const [password, setPassword] = useState("");
  const [error, setError] = useState<string | null>(null);
  const fieldId = useId();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!password || busy) return;
    setBusy(true);
    setError(null);
    let plain: string;
    try {
      plain = await decryptBackup(text, password);
    } catch (failure) {
      setError(decryptFailure(failure));
      if (failure instanceof WrongSecretError) setPassword("");
      setBusy(false);
      return;
    }
    setBusy(false);
    setPassword("");
    await onDecrypted(plain);
  };

  return (
    <form className="flex flex-col gap-3" onSubmit={(event) => void submit(event)}>
      <DialogHeader>
        <DialogTitle>Zaszyfrowana kopia zapasowa</DialogTitle>
      </DialogHeader>
      <Label htmlFor={fieldId}>Hasło główne tej kopii</Label>
      <Input
        id={fieldId}
        type="password"
        autoComplete="current-password"
        data-testid="encrypted-backup-password-input"
        value={password}
        onChange={(event) => setPassword(event.target.value)}
      />
      {error && (
        <p role="alert" data-testid="encrypted-backup-error" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <DialogFooter>
        <Button type="button" variant="outline" disabled={busy} onClick={onClose}>
          Anuluj
        </Button>
        <Button
          type="submit"
          data-testid="encrypted-backup-submit-btn"
          disabled={busy || !password}
        >
          {busy ? "Odszyfrowywanie…" : "Odszyfruj"}
        </Button>
      </DialogFooter>
    </form>
  );
}

type Outcome = { ok: boolean; text: string };

function RestoreDialog({
  text,
  onClose,
  onDone,
}: {
  text: string | null;
  onClose(): void;
  onDone(outcome: Outcome): void;
}) {
  const [busy, setBusy] = useState(false);
  const confirm = async () => {
    if (text === null) return;
    setBusy(true);
    try {
      await restoreBackup(text);
      onDone({ ok: true, text: "Kopia zapasowa została pomyślnie przywrócona." });
    } catch (error) {
      onDone({ ok: false, text: `Błąd importu JSON: ${messageOf(error)}` });
    } finally {
      setBusy(false);
      onClose();
    }
  };
  return (
    <DestructiveConfirmDialog
      open={text !== null}
      busy={busy}
      onOpenChange={(open) => !open && onClose()}
      onConfirm={() => void confirm()}
      title="Przywrócić kopię zapasową JSON?"
      confirmLabel="Tak, przywróć kopię"
      busyLabel="Przywracanie…"
      confirmTestId="json-restore-confirm-btn"
      contentTestId="json-restore-dialog"
    >
      Ta operacja <strong>trwale zastąpi</strong> wszystkie dane w aplikacji (konta, aktywa,
      transakcje, sub-portfele) danymi z pliku JSON. <strong>Tej operacji nie można cofnąć.</strong>
    </DestructiveConfirmDialog>
  );
}

function ImportPreview({
  reading,
  onClose,
  onDone,
}: {
  reading: TransactionsCsvReading | null;
  onClose(): void;
  onDone(outcome: Outcome): void;
}) {
  const [busy, setBusy] = useState(false);
  const [askReplace, setAskReplace] = useState(false);
  if (reading === null) return null;
  const { rows, errors } = reading;
  const disabled = busy || rows.length === 0;

  const run = async (mode: ImportMode) => {
    setBusy(true);
    try {
      await applyTransactionsImport(rows, mode);
      const skipped = errors.length > 0 ? ` Pominięto ${errors.length} z błędami.` : "";
      onDone({ ok: true, text: `Zaimportowano pomyślnie ${rows.length} pozycji.${skipped}` });
    } catch (error) {
      onDone({ ok: false, text: `Błąd importu: ${messageOf(error)}` });
    } finally {
      setBusy(false);
      setAskReplace(false);
      onClose();
    }
  };

  const tiles: [string, number, string | undefined][] = [
    ["Transakcji", rows.length, "import-summary-rows"],
    ["Nowych aktywów", reading.newTickers, undefined],
    ["Istn. aktywów", reading.existingTickers, undefined],
    ["Błędów", errors.length, "import-summary-errors"],
  ];
  const shown = rows.slice(0, PREVIEW_ROWS);

  return (
    <>
      <Dialog open onOpenChange={(open) => !open && !busy && onClose()}>
        <DialogContent
          data-testid="import-overlay"
          showCloseButton={!busy}
          className="max-h-[90dvh] overflow-y-auto sm:max-w-2xl"
        >
          <DialogHeader>
            <DialogTitle>Weryfikacja importu</DialogTitle>
          </DialogHeader>
          <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
            {tiles.map(([label, value, testId]) => (
              <div key={label} className="rounded-md border p-2 text-center">
                <div className="text-xl font-semibold" data-testid={testId}>
                  {value}
                </div>
                <div className="text-xs text-muted-foreground">{label}</div>
              </div>
            ))}
          </div>
          {errors.length > 0 && (
            <div data-testid="import-errors" className="text-sm">
              <p className="font-medium text-destructive">Błędy ({errors.length})</p>
              <ul>
                {errors.slice(0, SHOWN_ERRORS).map((error) => (
                  <li key={`${error.line}:${error.reason}`}>
                    • Linia {error.line}: {error.reason}
                  </li>
                ))}
              </ul>
              {errors.length > SHOWN_ERRORS && <p>… i {errors.length - SHOWN_ERRORS} więcej</p>}
            </div>
          )}
          {rows.length > 0 && (
            <div className="overflow-x-auto text-sm">
              <p className="font-medium">
                Podgląd (pierwsze {shown.length} z {rows.length} wierszy)
              </p>
              <table className="w-full">
                <thead>
                  <tr className="text-left">
                    {["Ticker", "Typ", "Data", "Ilość", "Cena", "Waluta"].map((head) => (
                      <th key={head} className="pr-2">
                        {head}
                      </th>
                    ))}
                  </tr>
                </thead>
                <tbody>
                  {shown.map((row) => (
                    <tr key={row.line}>
                      <td className="pr-2">{row.ticker}</td>
                      <td className="pr-2">{row.transactionType}</td>
                      <td className="pr-2">{isoDateUtc(new Date(row.date))}</td>
                      <td className="pr-2">{quantityFormat.format(Number(row.quantity))}</td>
                      <td className="pr-2">{priceFormat.format(Number(row.price))}</td>
                      <td>{row.currency}</td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
          <DialogFooter>
            <Button
              variant="destructive"
              data-testid="import-replace-btn"
              disabled={disabled}
              onClick={() => setAskReplace(true)}
            >
              Wyczyść i Importuj
            </Button>
            <Button
              data-testid="import-append-btn"
              disabled={disabled}
              onClick={() => void run("append")}
            >
              {busy ? "Importowanie…" : "Dopisz do portfela"}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <DestructiveConfirmDialog
        open={askReplace}
        busy={busy}
        onOpenChange={setAskReplace}
        onConfirm={() => void run("replace")}
        title="Wyczyścić całą bazę i zastąpić danymi z pliku?"
        confirmLabel="Tak, wyczyść i importuj"
        busyLabel="Importowanie…"
        confirmTestId="import-replace-confirm-btn"
      >
        Ta operacja <strong>trwale usunie</strong> wszystkie aktywa i transakcje z bazy, a następnie
        wstawi dane z importowanego pliku. Konta i sub-portfele zostaną zachowane.{" "}
        <strong>Tej operacji nie można cofnąć.</strong>
      </DestructiveConfirmDialog>
    </>
  );
}
