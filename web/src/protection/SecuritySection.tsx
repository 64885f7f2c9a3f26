// The security settings: how the data is protected today, enabling and disabling protection, the auto-lock choice, and where the data lives.
import { useEffect, useId, useState } from "react";
import { isNativeShell } from "../lib/shell";
import { getStoragePersistence, type StoragePersistence } from "../lib/db";
import { useBackupReminder } from "../portability/backup-reminder";
import { AUTO_LOCK_OPTIONS, getAutoLockMinutes, setAutoLockMinutes } from "../lib/settings/store";
import { Button, Label, Select } from "../ui";
import { AUTO_LOCK_LABELS, autoLockMinutesSchema } from "./password-rules";
import {
  ChangePasswordDialog,
  DisableProtectionDialog,
  EnableProtectionDialog,
} from "./ProtectionDialogs";
import { useProtectionStatus } from "./status";

function readAutoLock(): number {
  try {
    return getAutoLockMinutes();
  } catch {
    return 15;
  }
}

export function SecuritySection() {
  const { enabled, available } = useProtectionStatus();
  const state = enabled ? "on" : available ? "off" : "unavailable";
  const shell = isNativeShell();
  const [autoLock, setAutoLock] = useState(readAutoLock);
  const [dialog, setDialog] = useState<"enable" | "disable" | "change" | null>(null);
  const selectId = useId();

  const chooseAutoLock = async (value: number) => {
    if (!autoLockMinutesSchema.safeParse(value).success) return;
    setAutoLock(value);
    try {
      await setAutoLockMinutes(value);
    } catch {
      setAutoLock(readAutoLock());
    }
  };

  const dialogProps = (name: "enable" | "disable" | "change") => ({
    open: dialog === name,
    onOpenChange: (open: boolean) => setDialog(open ? name : null),
  });

  return (
    <div data-testid="security-section" data-protection={state} className="flex flex-col gap-3">
      <p className="text-sm">Tak dziś chronione są Twoje dane:</p>
      <ul className="list-disc space-y-1 pl-5 text-sm">
        <li>
          {shell
            ? "Dane są zapisane wyłącznie w pliku w folderze aplikacji na tym urządzeniu."
            : "Dane są zapisane wyłącznie w tej przeglądarce na tym urządzeniu."}{" "}
          Kwintar nie ma kont użytkowników i nie wysyła Twojego portfela na żaden serwer.
        </li>
        {state === "on" ? (
          <>
            <li>
              Dane na tym urządzeniu <strong>są zaszyfrowane (AES-256-GCM)</strong>. Bez hasła
              głównego lub klucza odzyskiwania nie da się ich odczytać.
            </li>
            <li>
              Kwintar blokuje się automatycznie po zadanym czasie bezczynności (obecnie jest to{" "}
              {AUTO_LOCK_LABELS[autoLock] ?? `${autoLock} minut`}). Możesz też zablokować go od razu
              przyciskiem „Zablokuj” w nagłówku.
            </li>
          </>
        ) : (
          <li>
            Dane <strong>nie są szyfrowane</strong>. Każdy, kto ma dostęp do tego urządzenia i
            {shell ? " konta użytkownika" : " profilu przeglądarki"}, może je odczytać.
          </li>
        )}
        <li>
          Do internetu trafiają tylko zapytania o notowania i kursy walut (wyszukiwane nazwy i
          symbole, waluty, daty) — do NBP bezpośrednio lub przez serwer Kwintara (wybór w Źródłach
          cen), do Twoich źródeł cen bezpośrednio. Nigdy salda, ilości ani transakcje.
        </li>
        <li>
          {shell
            ? "Usunięcie folderu aplikacji albo odinstalowanie aplikacji (Android) usuwa portfel."
            : "Wyczyszczenie danych przeglądarki usuwa portfel. W trybie prywatnym lub gdy przeglądarka nie udostępnia trwałej pamięci, dane mogą w ogóle nie zostać zapisane i znikną po zamknięciu karty."}{" "}
          {state === "on"
            ? "Regularnie eksportuj kopię zapasową JSON — przy eksporcie możesz zaszyfrować ją hasłem głównym."
            : `Regularnie eksportuj kopię zapasową JSON — nie jest szyfrowana, więc przechowuj ją w bezpiecznym miejscu.${state === "off" ? " Kopię chronioną hasłem wyeksportujesz po włączeniu ochrony." : ""}`}
        </li>
        {state === "unavailable" && (
          <li>Ochrona hasłem jest niedostępna: ta przeglądarka nie zapisuje danych trwale.</li>
        )}
      </ul>
      <p className="text-sm text-muted-foreground">Planowane (jeszcze niedostępne):</p>
      <ul className="list-disc pl-5 text-sm text-muted-foreground">
        <li>synchronizacja przez Twoją własną chmurę</li>
      </ul>
      {state === "off" && (
        <div>
          <Button
            type="button"
            data-testid="enable-protection-btn"
            onClick={() => setDialog("enable")}
          >
            Włącz ochronę hasłem
          </Button>
        </div>
      )}
      {state === "on" && (
        <div className="flex flex-col gap-3">
          <div className="flex flex-col gap-1">
            <Label htmlFor={selectId}>Blokuj po bezczynności</Label>
            <Select
              id={selectId}
              data-testid="auto-lock-select"
              value={String(autoLock)}
              onChange={(event) => void chooseAutoLock(Number(event.target.value))}
            >
              {AUTO_LOCK_OPTIONS.map((minutes) => (
                <option key={minutes} value={minutes}>
                  {AUTO_LOCK_LABELS[minutes]}
                </option>
              ))}
            </Select>
          </div>
          <div className="flex flex-wrap gap-2">
            <Button
              type="button"
              variant="outline"
              data-testid="change-password-btn"
              onClick={() => setDialog("change")}
            >
              Zmień hasło
            </Button>
            <Button
              type="button"
              variant="destructive"
              data-testid="disable-protection-btn"
              onClick={() => setDialog("disable")}
            >
              Wyłącz ochronę
            </Button>
          </div>
        </div>
      )}
      <EnableProtectionDialog {...dialogProps("enable")} />
      <DisableProtectionDialog {...dialogProps("disable")} />
      <ChangePasswordDialog {...dialogProps("change")} />
    </div>
  );
}

function persistenceText(answer: StoragePersistence | "pending", shell: boolean): string {
  if (answer === "pending") return "Sprawdzam trwałość danych…";
  if (shell && answer === "granted") {
    return "Plik w folderze aplikacji jest trwały — system nie usunie go sam przy braku miejsca.";
  }
  if (answer === "granted") {
    return "Przeglądarka oznaczyła dane jako trwałe — nie usunie ich sama przy braku miejsca.";
  }
  if (answer === "denied") {
    return "Przeglądarka nie oznaczyła danych jako trwałe — przy braku miejsca może je usunąć.";
  }
  return "Nie udało się sprawdzić, czy przeglądarka traktuje dane jako trwałe.";
}

export function StorageInfo() {
  const shell = isNativeShell();
  const { enabled } = useProtectionStatus();
  const { lastBackupAt } = useBackupReminder();
  const [persistence, setPersistence] = useState<StoragePersistence | "pending">("pending");
  useEffect(() => {
    let live = true;
    getStoragePersistence().then(
      (answer) => live && setPersistence(answer),
      () => live && setPersistence("unknown"),
    );
    return () => {
      live = false;
    };
  }, []);
  return (
    <ul data-testid="storage-info-section" className="list-disc space-y-1 pl-5 text-sm">
      <li>
        {shell
          ? "Dane są w pliku w folderze aplikacji na tym urządzeniu. Nie ma ich kopii na żadnym serwerze — odinstalowanie aplikacji (Android) albo usunięcie tego folderu usuwa je bezpowrotnie. Rób kopie zapasowe."
          : "Dane są tylko w tej przeglądarce na tym urządzeniu. Nie ma ich kopii na żadnym serwerze — wyczyszczenie danych strony w przeglądarce usuwa je bezpowrotnie."}
      </li>
      <li data-testid="storage-persistence-status" data-persistence={persistence}>
        {persistenceText(persistence, shell)}
      </li>
      <li>
        {enabled
          ? "Dane na tym urządzeniu są zaszyfrowane."
          : "Dane na tym urządzeniu nie są szyfrowane."}
      </li>
      <li data-testid="storage-last-backup">
        Ostatnia kopia zapasowa:{" "}
        {lastBackupAt === null ? "nigdy" : new Date(lastBackupAt).toLocaleString("pl-PL")}
      </li>
    </ul>
  );
}
