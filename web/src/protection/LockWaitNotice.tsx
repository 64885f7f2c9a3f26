// Shown while a lock waits for a failed save to land: the lock never reloads over unsaved changes unless the person says so.
import { useEffect, useState } from "react";
import { getLockWaitState, lockDiscardingUnsaved, lockEvents } from "../lib/db";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
} from "../ui";

function useLockWaiting(): boolean {
  const [waiting, setWaiting] = useState(() => getLockWaitState() === "waiting");
  useEffect(() => {
    const update = () => setWaiting(getLockWaitState() === "waiting");
    update();
    lockEvents.addEventListener("lock-wait-changed", update);
    return () => lockEvents.removeEventListener("lock-wait-changed", update);
  }, []);
  return waiting;
}

export function LockWaitNotice() {
  const waiting = useLockWaiting();
  const [confirming, setConfirming] = useState(false);
  if (!waiting) return null;
  return (
    <div
      role="alert"
      data-testid="lock-wait-notice"
      className="flex flex-wrap items-center gap-2 rounded-lg bg-destructive px-3 py-2 text-sm text-white"
    >
      <span>
        Nie udało się zapisać ostatnich zmian, więc Kwintar jeszcze się nie zablokował. Ponawiam
        zapis — blokada nastąpi, gdy się uda.
      </span>
      <Button
        variant="secondary"
        size="sm"
        data-testid="lock-discard-btn"
        onClick={() => setConfirming(true)}
      >
        Zablokuj bez zapisywania
      </Button>
      <AlertDialog open={confirming} onOpenChange={setConfirming}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Zablokować bez zapisywania?</AlertDialogTitle>
            <AlertDialogDescription>
              Zmiany wprowadzone od ostatniego udanego zapisu zostaną utracone.
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Anuluj</AlertDialogCancel>
            <Button
              type="button"
              variant="destructive"
              data-testid="lock-discard-confirm-btn"
              onClick={() => lockDiscardingUnsaved()}
            >
              Zablokuj i porzuć zmiany
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </div>
  );
}
