// The backup export form: plain or protected by the master password, used by the protection dialogs and the export dialog.
import { useEffect, useId, useState, type FormEvent } from "react";
import { SaveCancelledError } from "../platform";
import { WrongSecretError } from "../lib/crypto/envelope";
import { enteredPasswordSchema } from "../protection/password-rules";
import { useProtectionStatus } from "../protection/status";
import { Button, Input, Label } from "../ui";
import { exportBackup } from "./backup";

export interface BackupExportFormProps {
  showEncryptionOption: boolean;
  onDownloaded(): void;
  onBusyChange?: (busy: boolean) => void;
  submitTestId?: string;
}

export function BackupExportForm({
  showEncryptionOption,
  onDownloaded,
  onBusyChange,
  submitTestId = "backup-export-submit-btn",
}: BackupExportFormProps) {
  const { enabled, available } = useProtectionStatus();
  const [encryptWanted, setEncryptWanted] = useState(true);
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const passwordId = useId();
  const encrypt = showEncryptionOption && enabled && encryptWanted;

  useEffect(() => onBusyChange?.(busy), [busy, onBusyChange]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    if (encrypt) {
      const checked = enteredPasswordSchema.safeParse(password);
      if (!checked.success) {
        setError(checked.error.issues[0]?.message ?? "Wpisz hasło");
        return;
      }
    }
    setBusy(true);
    try {
      await exportBackup(encrypt ? { password } : {});
      setPassword("");
      onDownloaded();
    } catch (failure) {
      if (failure instanceof SaveCancelledError) return;
      if (failure instanceof WrongSecretError) {
        setError("Nieprawidłowe hasło");
        setPassword("");
      } else {
        setError("Nie udało się przygotować kopii zapasowej. Spróbuj ponownie.");
      }
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="flex flex-col gap-2" onSubmit={(event) => void submit(event)}>
      {showEncryptionOption && (
        <>
          <label className="flex items-center gap-2 text-sm">
            <input
              type="checkbox"
              data-testid="backup-encrypt-toggle"
              checked={encrypt}
              disabled={!enabled || busy}
              onChange={(event) => setEncryptWanted(event.target.checked)}
            />
            Chroń hasłem głównym
          </label>
          {!enabled && (
            <p className="text-sm text-muted-foreground">
              {available
                ? "Dostępne po włączeniu ochrony hasłem (Bezpieczeństwo)"
                : "Niedostępne: ta przeglądarka nie zapisuje danych trwale"}
            </p>
          )}
        </>
      )}
      {encrypt ? (
        <>
          <Label htmlFor={passwordId}>Hasło główne</Label>
          <Input
            id={passwordId}
            type="password"
            autoComplete="current-password"
            data-testid="backup-password-input"
            value={password}
            onChange={(event) => setPassword(event.target.value)}
          />
          <p className="text-sm text-muted-foreground">
            Kopię otworzysz tylko hasłem głównym obowiązującym teraz — także po jego późniejszej
            zmianie. Klucz odzyskiwania jej nie otworzy. Bez tego hasła kopii nie da się odzyskać.
          </p>
        </>
      ) : (
        <p className="text-sm text-muted-foreground">
          Kopia nie jest szyfrowana — przechowuj ją w bezpiecznym miejscu.
        </p>
      )}
      {error && (
        <p role="alert" data-testid="backup-export-error" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <Button type="submit" disabled={busy} data-testid={submitTestId}>
        {busy ? (encrypt ? "Szyfrowanie…" : "Tworzenie kopii…") : "Pobierz kopię zapasową"}
      </Button>
    </form>
  );
}
