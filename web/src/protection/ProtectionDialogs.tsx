// The dialogs that change protection: the enable wizard with its backup step, disabling, and changing the master password.
import { useCallback, useEffect, useId, useState, type FormEvent, type ReactNode } from "react";
import { changePassword, disableProtection, enableProtection } from "../lib/db";
import { ignoreSaveCancel, platform } from "../platform";
import { BackupExportForm } from "../portability/BackupExportForm";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
} from "../ui";
import { generateRecoveryKey, WrongSecretError, type RecoveryKey } from "../lib/crypto/envelope";
import { checkNewPassword, enteredPasswordSchema, type FieldErrors } from "./password-rules";
import {
  RECOVERY_KEY_FILE_NAME,
  RECOVERY_KEY_FILE_TEXT,
  RECOVERY_KEY_FILE_TYPE,
} from "./recovery-key-file";

function ErrorLine({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" data-testid="protection-error" className="text-sm text-destructive">
      {text}
    </p>
  );
}

function FieldError({ text }: { text: string | undefined }) {
  return text ? <p className="text-sm text-destructive">{text}</p> : null;
}

interface PasswordFieldProps {
  label: string;
  testId: string;
  value: string;
  onChange(value: string): void;
  autoComplete: "new-password" | "current-password";
  error?: string | undefined;
  focus?: boolean;
  hint?: string;
}

function PasswordField({
  label,
  testId,
  value,
  onChange,
  autoComplete,
  error,
  focus = false,
  hint,
}: PasswordFieldProps) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <Label htmlFor={id}>{label}</Label>
      <Input
        id={id}
        type="password"
        autoComplete={autoComplete}
        // eslint-disable-next-line jsx-a11y/no-autofocus -- the step's first field, as in every wizard
        autoFocus={focus}
        data-testid={testId}
        aria-invalid={error ? true : undefined}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
      {hint && <p className="text-sm text-muted-foreground">{hint}</p>}
      <FieldError text={error} />
    </div>
  );
}

export interface BackupStepProps {
  onReadyChange(ready: boolean): void;
  allowEncryption: boolean;
  onBusyChange?: (busy: boolean) => void;
}

/** Ready once a backup was downloaded in this step and the box is ticked, in either order. */
export function BackupStep({ onReadyChange, allowEncryption, onBusyChange }: BackupStepProps) {
  const [downloaded, setDownloaded] = useState(false);
  const [confirmed, setConfirmed] = useState(false);
  const [busy, setBusy] = useState(false);
  useEffect(() => onReadyChange(downloaded && confirmed), [downloaded, confirmed, onReadyChange]);
  const reportBusy = useCallback(
    (next: boolean) => {
      setBusy(next);
      onBusyChange?.(next);
    },
    [onBusyChange],
  );
  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm">
        Najpierw pobierz świeżą kopię zapasową JSON.
        {!allowEncryption && (
          <>
            {" "}
            Kopia <strong>nie jest szyfrowana</strong> — przechowuj ją w bezpiecznym miejscu.
          </>
        )}
      </p>
      <BackupExportForm
        showEncryptionOption={allowEncryption}
        onDownloaded={() => setDownloaded(true)}
        onBusyChange={reportBusy}
        submitTestId="protection-backup-btn"
      />
      <label className="flex items-center gap-2 text-sm">
        <input
          type="checkbox"
          data-testid="protection-backup-confirm"
          checked={confirmed}
          disabled={busy}
          onChange={(event) => setConfirmed(event.target.checked)}
        />
        Zapisałem kopię w bezpiecznym miejscu
      </label>
    </div>
  );
}

type WizardStep = "backup" | "password" | "recovery" | "done";

const STEP_TEXT: Record<WizardStep, string> = {
  backup: "Krok 1 z 3: kopia zapasowa",
  password: "Krok 2 z 3: hasło główne",
  recovery: "Krok 3 z 3: klucz odzyskiwania",
  done: "Gotowe",
};

export interface EnableProtectionWizardProps {
  onClose(): void;
  onBusyChange(busy: boolean): void;
}

export function EnableProtectionWizard({ onClose, onBusyChange }: EnableProtectionWizardProps) {
  const [step, setStep] = useState<WizardStep>("backup");
  const [backupReady, setBackupReady] = useState(false);
  const [password, setPassword] = useState("");
  const [repeat, setRepeat] = useState("");
  const [fieldErrors, setFieldErrors] = useState<FieldErrors>({});
  // Lives only in this component: gone when the dialog closes, cleared once protection is on.
  const [recoveryKey, setRecoveryKey] = useState<RecoveryKey | null>(null);
  const [copied, setCopied] = useState(false);
  const [keySaved, setKeySaved] = useState(false);
  const [busy, setBusy] = useState(false);
  const [backupBusy, setBackupBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => onBusyChange(busy || backupBusy), [busy, backupBusy, onBusyChange]);

  const toRecovery = (event: FormEvent) => {
    event.preventDefault();
    const errors = checkNewPassword(password, repeat);
    if (errors) {
      setFieldErrors(errors);
      return;
    }
    setFieldErrors({});
    setRecoveryKey(generateRecoveryKey());
    setStep("recovery");
  };

  const copy = async () => {
    if (!recoveryKey) return;
    setError(null);
    try {
      await navigator.clipboard.writeText(recoveryKey.display);
      setCopied(true);
    } catch {
      setError("Nie udało się skopiować — przepisz klucz ręcznie lub pobierz plik .txt.");
    }
  };

  const download = async () => {
    if (!recoveryKey) return;
    setError(null);
    try {
      await ignoreSaveCancel(
        platform.saveFile(
          RECOVERY_KEY_FILE_NAME,
          RECOVERY_KEY_FILE_TEXT(recoveryKey.display),
          RECOVERY_KEY_FILE_TYPE,
        ),
      );
    } catch {
      setError("Nie udało się pobrać pliku — skopiuj lub przepisz klucz ręcznie.");
    }
  };

  const enable = async () => {
    if (!recoveryKey) return;
    setBusy(true);
    setError(null);
    try {
      await enableProtection({ password, recoveryKey: recoveryKey.bytes });
      setPassword("");
      setRepeat("");
      setRecoveryKey(null);
      setStep("done");
    } catch {
      setError("Nie udało się włączyć ochrony. Dane pozostały bez zmian — spróbuj ponownie.");
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <DialogHeader>
        <DialogTitle>Włącz ochronę hasłem</DialogTitle>
        <DialogDescription>{STEP_TEXT[step]}</DialogDescription>
      </DialogHeader>
      {step === "backup" && (
        <div className="flex flex-col gap-3">
          <BackupStep
            allowEncryption={false}
            onReadyChange={setBackupReady}
            onBusyChange={setBackupBusy}
          />
          <Button
            type="button"
            disabled={!backupReady || backupBusy}
            data-testid="protection-next-btn"
            onClick={() => setStep("password")}
          >
            Dalej
          </Button>
        </div>
      )}
      {step === "password" && (
        <form className="flex flex-col gap-3" onSubmit={toRecovery}>
          <PasswordField
            label="Hasło główne (co najmniej 12 znaków)"
            testId="protection-password-input"
            autoComplete="new-password"
            focus
            hint="Użyj kilku słów; zapamiętaj je lub zapisz w menedżerze haseł."
            value={password}
            onChange={setPassword}
            error={fieldErrors.password}
          />
          <PasswordField
            label="Powtórz hasło"
            testId="protection-password-repeat-input"
            autoComplete="new-password"
            value={repeat}
            onChange={setRepeat}
            error={fieldErrors.repeat}
          />
          <Button type="submit" data-testid="protection-next-btn">
            Dalej
          </Button>
        </form>
      )}
      {step === "recovery" && recoveryKey && (
        <div className="flex flex-col gap-3">
          <p className="text-sm">
            Jeśli zapomnisz hasła, tylko ten klucz pozwoli odzyskać dane. Zapisz go poza tym
            urządzeniem.
          </p>
          <p
            data-testid="recovery-key-display"
            className="rounded-lg border bg-muted p-3 text-center font-mono text-base break-all select-all"
          >
            {recoveryKey.display}
          </p>
          <div className="flex flex-wrap gap-2">
            <Button
              type="button"
              variant="outline"
              disabled={busy}
              data-testid="recovery-key-copy-btn"
              onClick={() => void copy()}
            >
              {copied ? "Skopiowano" : "Kopiuj"}
            </Button>
            <Button
              type="button"
              variant="outline"
              disabled={busy}
              data-testid="recovery-key-download-btn"
              onClick={() => void download()}
            >
              Pobierz .txt
            </Button>
          </div>
          <p className="text-sm font-medium text-destructive">
            Bez hasła i klucza odzyskiwania danych nie da się odzyskać.
          </p>
          <label className="flex items-center gap-2 text-sm">
            <input
              type="checkbox"
              data-testid="recovery-key-confirm"
              checked={keySaved}
              onChange={(event) => setKeySaved(event.target.checked)}
            />
            Zapisałem klucz odzyskiwania w bezpiecznym miejscu
          </label>
          <ErrorLine text={error} />
          <Button
            type="button"
            disabled={!keySaved || busy}
            data-testid="protection-enable-submit-btn"
            onClick={() => void enable()}
          >
            {busy ? "Szyfrowanie…" : "Włącz ochronę"}
          </Button>
        </div>
      )}
      {step === "done" && (
        <div className="flex flex-col gap-3">
          <p className="text-sm">
            Ochrona hasłem jest włączona. Przy następnym otwarciu Kwintar poprosi o hasło główne.
          </p>
          <p className="text-sm text-muted-foreground">
            Kopia pobrana przed włączeniem ochrony nie jest szyfrowana — usuń ją i wyeksportuj kopię
            chronioną hasłem (Ustawienia → Kopie i bezpieczeństwo → Gdzie są Twoje dane).
          </p>
          <Button type="button" data-testid="protection-done-close-btn" onClick={onClose}>
            Zamknij
          </Button>
        </div>
      )}
    </>
  );
}

export interface ProtectionDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
}

/** A dialog that cannot be dismissed while its work runs. */
// A dialog that cannot be dismissed while its step runs; its content reports that it is busy and
// is mounted only while the dialog is open, so each opening starts afresh.
function GuardedDialog({
  open,
  onOpenChange,
  testId,
  content,
}: ProtectionDialogProps & {
  testId: string;
  content: (close: () => void, onBusyChange: (busy: boolean) => void) => ReactNode;
}) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog open={open} onOpenChange={(next) => (busy && !next ? undefined : onOpenChange(next))}>
      <DialogContent
        data-testid={testId}
        showCloseButton={!busy}
        className="max-h-[90dvh] overflow-y-auto sm:max-w-md"
      >
        {open && content(() => onOpenChange(false), setBusy)}
      </DialogContent>
    </Dialog>
  );
}

export function EnableProtectionDialog(props: ProtectionDialogProps) {
  return (
    <GuardedDialog
      {...props}
      testId="enable-protection-dialog"
      content={(close, onBusyChange) => (
        <EnableProtectionWizard onClose={close} onBusyChange={onBusyChange} />
      )}
    />
  );
}

function DisableProtectionContent({
  onDone,
  onBusyChange,
}: {
  onDone(): void;
  onBusyChange(busy: boolean): void;
}) {
  const [step, setStep] = useState<"backup" | "password">("backup");
  const [backupReady, setBackupReady] = useState(false);
  const [backupBusy, setBackupBusy] = useState(false);
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => onBusyChange(busy || backupBusy), [busy, backupBusy, onBusyChange]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    const checked = enteredPasswordSchema.safeParse(password);
    if (!checked.success) {
      setError(checked.error.issues[0]?.message ?? "Wpisz hasło");
      return;
    }
    setBusy(true);
    try {
      await disableProtection(password);
      onDone();
    } catch (failure) {
      setError(
        failure instanceof WrongSecretError
          ? "Nieprawidłowe hasło"
          : "Nie udało się wyłączyć ochrony. Dane pozostały zaszyfrowane — spróbuj ponownie.",
      );
      setPassword("");
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <DialogHeader>
        <DialogTitle>Wyłącz ochronę hasłem</DialogTitle>
        <DialogDescription>
          Dane na tym urządzeniu zostaną zapisane bez szyfrowania.
        </DialogDescription>
      </DialogHeader>
      {step === "backup" ? (
        <div className="flex flex-col gap-3">
          <BackupStep allowEncryption onReadyChange={setBackupReady} onBusyChange={setBackupBusy} />
          <Button
            type="button"
            disabled={!backupReady || backupBusy}
            data-testid="protection-next-btn"
            onClick={() => setStep("password")}
          >
            Dalej
          </Button>
        </div>
      ) : (
        <form className="flex flex-col gap-3" onSubmit={(event) => void submit(event)}>
          <PasswordField
            label="Hasło główne"
            testId="disable-protection-password-input"
            autoComplete="current-password"
            focus
            value={password}
            onChange={setPassword}
          />
          <ErrorLine text={error} />
          <Button
            type="submit"
            variant="destructive"
            disabled={busy || password === ""}
            data-testid="disable-protection-submit-btn"
          >
            {busy ? "Odszyfrowywanie…" : "Wyłącz ochronę"}
          </Button>
        </form>
      )}
    </>
  );
}

export function DisableProtectionDialog(props: ProtectionDialogProps) {
  return (
    <GuardedDialog
      {...props}
      testId="disable-protection-dialog"
      content={(close, onBusyChange) => (
        <DisableProtectionContent onDone={close} onBusyChange={onBusyChange} />
      )}
    />
  );
}

function ChangePasswordContent({
  onDone,
  onBusyChange,
}: {
  onDone(): void;
  onBusyChange(busy: boolean): void;
}) {
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [repeat, setRepeat] = useState("");
  const [fieldErrors, setFieldErrors] = useState<FieldErrors>({});
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => onBusyChange(busy), [busy, onBusyChange]);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError(null);
    setFieldErrors({});
    const checked = enteredPasswordSchema.safeParse(current);
    if (!checked.success) {
      setError(checked.error.issues[0]?.message ?? "Wpisz hasło");
      return;
    }
    const errors = checkNewPassword(next, repeat);
    if (errors) {
      setFieldErrors(errors);
      return;
    }
    setBusy(true);
    try {
      await changePassword(current, next);
      onDone();
    } catch (failure) {
      setError(
        failure instanceof WrongSecretError
          ? "Nieprawidłowe obecne hasło"
          : "Nie udało się zmienić hasła. Obecne hasło nadal działa — spróbuj ponownie.",
      );
      setCurrent("");
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <DialogHeader>
        <DialogTitle>Zmień hasło główne</DialogTitle>
        <DialogDescription>Klucz odzyskiwania pozostaje bez zmian.</DialogDescription>
      </DialogHeader>
      <form className="flex flex-col gap-3" onSubmit={(event) => void submit(event)}>
        <PasswordField
          label="Obecne hasło"
          testId="change-password-current-input"
          autoComplete="current-password"
          focus
          value={current}
          onChange={setCurrent}
        />
        <PasswordField
          label="Nowe hasło (co najmniej 12 znaków)"
          testId="change-password-new-input"
          autoComplete="new-password"
          value={next}
          onChange={setNext}
          error={fieldErrors.password}
        />
        <PasswordField
          label="Powtórz nowe hasło"
          testId="change-password-repeat-input"
          autoComplete="new-password"
          value={repeat}
          onChange={setRepeat}
          error={fieldErrors.repeat}
        />
        <ErrorLine text={error} />
        <Button
          type="submit"
          disabled={busy || current === ""}
          data-testid="change-password-submit-btn"
        >
          {busy ? "Zapisywanie…" : "Zmień hasło"}
        </Button>
      </form>
    </>
  );
}

export function ChangePasswordDialog(props: ProtectionDialogProps) {
  return (
    <GuardedDialog
      {...props}
      testId="change-password-dialog"
      content={(close, onBusyChange) => (
        <ChangePasswordContent onDone={close} onBusyChange={onBusyChange} />
      )}
    />
  );
}
