// The settings section "Konserwacja": clearing all data, and the links to the request log and diagnostics.
import { useState } from "react";
import { Link } from "react-router";
import { isDemoMode } from "../lib/demo-mode";
import { clearAllData } from "../lib/db";
import { fireDbEvent } from "../lib/db/events";
import { useProtectionStatus } from "../protection/status";
import { Button, DestructiveConfirmDialog } from "../ui";

export function MaintenanceSection() {
  const { enabled } = useProtectionStatus();
  const [asking, setAsking] = useState(false);
  const [clearing, setClearing] = useState(false);

  const clear = async () => {
    setClearing(true);
    try {
      await clearAllData();
      fireDbEvent("db-updated");
    } catch (error) {
      console.error("[MAINTENANCE] Clearing failed:", error);
    } finally {
      setClearing(false);
      setAsking(false);
    }
  };

  return (
    <div className="flex flex-col gap-6" data-testid="maintenance-section">
      <div className="flex flex-col gap-2">
        <h3 className="font-heading text-lg font-semibold">Zarządzanie Danymi</h3>
        <p className="text-sm text-muted-foreground">
          Trwałe usunięcie wszystkich danych z lokalnej bazy SQLite — kont, aktywów, transakcji i
          sub-portfeli. Operacji nie można cofnąć.
        </p>
        {isDemoMode() ? (
          <p className="text-sm text-muted-foreground">Niedostępne w demo.</p>
        ) : (
          <div>
            <Button
              variant="destructive"
              data-testid="clear-all-data-btn"
              disabled={clearing}
              onClick={() => setAsking(true)}
            >
              {clearing ? "Czyszczenie…" : "Wyczyść całą bazę danych"}
            </Button>
          </div>
        )}
      </div>
      <div className="flex flex-col gap-2">
        <h3 className="font-heading text-lg font-semibold">Logi Sieciowe</h3>
        <p className="text-sm text-muted-foreground">
          Każde zapytanie o notowania i kursy walut (NBP — bezpośrednio lub przez serwer Kwintara,
          zależnie od wyboru w Źródłach cen; Twoje źródła cen — bezpośrednio) jest zapisywane
          lokalnie na 30 dni. Pobieranie plików samej aplikacji z jej serwera nie jest rejestrowane.
        </p>
        <Link
          to="/settings/network-log"
          data-testid="network-log-link"
          className="text-sm underline"
        >
          Pokaż log zapytań
        </Link>
      </div>
      <div className="flex flex-col gap-2">
        <h3 className="font-heading text-lg font-semibold">Diagnostyka</h3>
        <p className="text-sm text-muted-foreground">
          Techniczne informacje o bazie danych i wersji aplikacji (po angielsku) — przydatne przy
          zgłaszaniu błędu.
        </p>
        <Link to="/debug" data-testid="debug-link" className="text-sm underline">
          Pokaż diagnostykę
        </Link>
      </div>
      <DestructiveConfirmDialog
        open={asking}
        busy={clearing}
        onOpenChange={setAsking}
        onConfirm={() => void clear()}
        title="Wyczyścić całą bazę danych?"
        confirmLabel="Tak, wyczyść wszystko"
        busyLabel="Czyszczenie…"
        confirmTestId="confirm-clear-all-btn"
      >
        Ta operacja trwale usunie <strong>wszystkie</strong> dane: konta, aktywa, transakcje,
        sub-portfele i cache rynkowy. Baza zostanie zresetowana do stanu początkowego.
        {enabled && " Wyczyszczenie danych wyłączy też ochronę hasłem."}{" "}
        <strong>Tej operacji nie można cofnąć.</strong>
      </DestructiveConfirmDialog>
    </div>
  );
}
