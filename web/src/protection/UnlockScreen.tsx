// The unlock screen: the master password, the recovery key followed by a new password, and the damaged, unsupported and reset views.
import { Lock } from "lucide-react";
import { useState, type FormEvent } from "react";
import { platform } from "../platform";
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
  Input,
  Label,
} from "../ui";
import { checkNewPassword, type FieldErrors } from "./password-rules";

export type UnlockResult = "ok" | "wrong" | "invalid" | "damaged";
export type UnlockView = "password" | "recovery" | "new-password" | "damaged" | "unsupported";

export interface UnlockScreenProps {
  initial: "locked" | "damaged" | "unsupported";
  onSubmitPassword(password: string): Promise<UnlockResult>;
  onSubmitRecoveryKey(text: string): Promise<UnlockResult>;
  onSetNewPassword(password: string): Promise<void>;
  onReset(): Promise<void>;
}

const GENERIC_ERROR = "Coś poszło nie tak. Odśwież stronę i spróbuj ponownie.";

function ErrorText({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" data-testid="unlock-error" className="text-sm text-destructive">
      {text}
    </p>
  );
}

export function UnlockScreen({
  initial,
  onSubmitPassword,
  onSubmitRecoveryKey,
  onSetNewPassword,
  onReset,
}: UnlockScreenProps) {
  const [view, setViewState] = useState<UnlockView>(initial === "locked" ? "password" : initial);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [password, setPassword] = useState("");
  const [recoveryKey, setRecoveryKey] = useState("");
  const [newPassword, setNewPassword] = useState("");
  const [repeat, setRepeat] = useState("");
  const [fieldErrors, setFieldErrors] = useState<FieldErrors>({});
  const [confirmReset, setConfirmReset] = useState(false);

  const setView = (next: UnlockView) => {
    setViewState(next);
    setError(null);
    setPassword("");
    setRecoveryKey("");
  };

  const submitPassword = async (event: FormEvent) => {
    event.preventDefault();
    setBusy(true);
    setError(null);
    let result: UnlockResult;
    try {
      result = await onSubmitPassword(password);
    } catch {
      setBusy(false);
      setError(GENERIC_ERROR);
      return;
    }
    setBusy(false);
    if (result === "damaged") setView("damaged");
    else if (result === "wrong") {
      setError("Nieprawidłowe hasło");
      setPassword("");
    }
  };

  const submitRecovery = async (event: FormEvent) => {
    event.preventDefault();
    setBusy(true);
    setError(null);
    let result: UnlockResult;
    try {
      result = await onSubmitRecoveryKey(recoveryKey);
    } catch {
      setBusy(false);
      setError(GENERIC_ERROR);
      return;
    }
    setBusy(false);
    if (result === "ok") setView("new-password");
    else if (result === "damaged") setView("damaged");
    else if (result === "invalid") {
      setError("Nieprawidłowy format klucza odzyskiwania (8 grup po 4 znaki)");
    } else setError("Ten klucz odzyskiwania nie pasuje do danych");
  };

  const submitNewPassword = async (event: FormEvent) => {
    event.preventDefault();
    const errors = checkNewPassword(newPassword, repeat);
    if (errors) {
      setFieldErrors(errors);
      return;
    }
    setFieldErrors({});
    setBusy(true);
    setError(null);
    try {
      await onSetNewPassword(newPassword);
    } catch {
      setError("Nie udało się zapisać nowego hasła. Spróbuj ponownie.");
      setBusy(false);
    }
  };

  const reset = async () => {
    setBusy(true);
    setError(null);
    try {
      await onReset();
    } catch {
      setError(GENERIC_ERROR);
    } finally {
      setBusy(false);
      setConfirmReset(false);
    }
  };

  const resetButton = (
    <Button
      type="button"
      variant="ghost"
      size="sm"
      className="text-destructive"
      disabled={busy}
      data-testid="unlock-reset-btn"
      onClick={() => setConfirmReset(true)}
    >
      Zacznij od nowa
    </Button>
  );

  return (
    <div
      data-testid="unlock-screen"
      className="flex min-h-dvh items-center justify-center p-[max(1rem,env(safe-area-inset-top))_max(1rem,env(safe-area-inset-right))_max(1rem,env(safe-area-inset-bottom))_max(1rem,env(safe-area-inset-left))]"
    >
      <BaseCard title="Kwintar jest chroniony hasłem" className="max-w-md">
        {view === "password" && (
          <form className="flex flex-col gap-3" onSubmit={(event) => void submitPassword(event)}>
            <Label htmlFor="unlock-password">Hasło główne</Label>
            <Input
              id="unlock-password"
              type="password"
              autoComplete="current-password"
              // eslint-disable-next-line jsx-a11y/no-autofocus -- the screen's only task is this field
              autoFocus
              data-testid="unlock-password-input"
              value={password}
              onChange={(event) => setPassword(event.target.value)}
            />
            <ErrorText text={error} />
            <Button
              type="submit"
              disabled={busy || password === ""}
              data-testid="unlock-submit-btn"
            >
              <Lock aria-hidden="true" />
              {busy ? "Odblokowywanie…" : "Odblokuj"}
            </Button>
            <div className="flex flex-wrap justify-between gap-2">
              <Button
                type="button"
                variant="link"
                size="sm"
                data-testid="unlock-forgot-btn"
                onClick={() => setView("recovery")}
              >
                Nie pamiętam hasła
              </Button>
              {resetButton}
            </div>
          </form>
        )}
        {view === "recovery" && (
          <form className="flex flex-col gap-3" onSubmit={(event) => void submitRecovery(event)}>
            <Label htmlFor="unlock-recovery">Klucz odzyskiwania</Label>
            <Input
              id="unlock-recovery"
              className="font-mono"
              autoComplete="off"
              spellCheck={false}
              // eslint-disable-next-line jsx-a11y/no-autofocus -- the view's only task is this field
              autoFocus
              placeholder="XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"
              data-testid="unlock-recovery-input"
              value={recoveryKey}
              onChange={(event) => setRecoveryKey(event.target.value)}
            />
            <ErrorText text={error} />
            <Button
              type="submit"
              disabled={busy || recoveryKey === ""}
              data-testid="unlock-recovery-submit-btn"
            >
              {busy ? "Sprawdzanie…" : "Odzyskaj dostęp"}
            </Button>
            <div className="flex flex-wrap justify-between gap-2">
              <Button type="button" variant="link" size="sm" onClick={() => setView("password")}>
                Wróć do hasła
              </Button>
              {resetButton}
            </div>
          </form>
        )}
        {view === "new-password" && (
          <form className="flex flex-col gap-3" onSubmit={(event) => void submitNewPassword(event)}>
            <p>
              Klucz odzyskiwania jest poprawny. Ustaw nowe hasło główne — stare przestanie działać.
            </p>
            <Label htmlFor="unlock-new-password">Nowe hasło (co najmniej 12 znaków)</Label>
            <Input
              id="unlock-new-password"
              type="password"
              autoComplete="new-password"
              // eslint-disable-next-line jsx-a11y/no-autofocus -- the view's only task is this form
              autoFocus
              data-testid="unlock-new-password-input"
              aria-invalid={fieldErrors.password ? true : undefined}
              value={newPassword}
              onChange={(event) => setNewPassword(event.target.value)}
            />
            {fieldErrors.password && (
              <p className="text-sm text-destructive">{fieldErrors.password}</p>
            )}
            <Label htmlFor="unlock-new-password-repeat">Powtórz nowe hasło</Label>
            <Input
              id="unlock-new-password-repeat"
              type="password"
              autoComplete="new-password"
              data-testid="unlock-new-password-repeat-input"
              aria-invalid={fieldErrors.repeat ? true : undefined}
              value={repeat}
              onChange={(event) => setRepeat(event.target.value)}
            />
            {fieldErrors.repeat && <p className="text-sm text-destructive">{fieldErrors.repeat}</p>}
            <ErrorText text={error} />
            <Button type="submit" disabled={busy} data-testid="unlock-new-password-submit-btn">
              {busy ? "Zapisywanie…" : "Ustaw nowe hasło"}
            </Button>
          </form>
        )}
        {view === "damaged" && (
          <div className="flex flex-col gap-3" data-testid="unlock-damaged">
            <p>Plik z danymi jest uszkodzony i nie da się go odczytać.</p>
            <p className="text-sm text-muted-foreground">
              Możesz zacząć od nowa, a następnie przywrócić dane z kopii zapasowej JSON (Ustawienia
              → Kopie i bezpieczeństwo → Gdzie są Twoje dane → Import).
            </p>
            <ErrorText text={error} />
            <div>{resetButton}</div>
          </div>
        )}
        {view === "unsupported" && (
          <div className="flex flex-col gap-3" data-testid="unlock-unsupported">
            <p>Dane zapisała nowsza wersja Kwintara — odśwież stronę.</p>
            <Button
              type="button"
              className="w-full"
              data-testid="unlock-reload-btn"
              onClick={() => platform.reloadPage()}
            >
              Odśwież
            </Button>
          </div>
        )}
      </BaseCard>
      <AlertDialog open={confirmReset} onOpenChange={(open) => !busy && setConfirmReset(open)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Zacząć od nowa?</AlertDialogTitle>
            <AlertDialogDescription>
              Wszystkie dane Kwintara na tym urządzeniu zostaną nieodwracalnie usunięte, a ochrona
              hasłem wyłączona. Jeśli masz kopię zapasową JSON, przywróć ją potem w Ustawieniach.
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel disabled={busy}>Anuluj</AlertDialogCancel>
            <Button
              type="button"
              variant="destructive"
              disabled={busy}
              data-testid="unlock-reset-confirm-btn"
              onClick={() => void reset()}
            >
              {busy ? "Usuwanie…" : "Tak, usuń dane"}
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </div>
  );
}
