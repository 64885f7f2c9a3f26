// The backup reminder as the shell and the settings read it, and the export dialog its banner opens.
import { useCallback, useEffect, useRef, useState } from "react";
import { getQueryDb, isDatabaseReady, mutateDatabase, onDataChanged } from "../lib/db";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "../ui";
import { BackupExportForm } from "./BackupExportForm";

export interface BackupReminder {
  showBar: boolean;
  hasUnbackedChanges: boolean;
  lastBackupAt: number | null;
  daysSinceBackup: number | null;
  snooze(): void;
}

const REMINDER_RECHECK_MS = 3_600_000;

interface Snapshot {
  showBar: boolean;
  hasUnbackedChanges: boolean;
  lastBackupAt: number | null;
  daysSinceBackup: number | null;
}

const QUIET: Snapshot = Object.freeze({
  showBar: false,
  hasUnbackedChanges: false,
  lastBackupAt: null,
  daysSinceBackup: null,
});

/** Writes the tracking start the first time a reminder screen opens; failures are ignored. */
async function startTracking(now: number): Promise<void> {
  try {
    if (getQueryDb().backupReminderState(now).trackingStarted) return;
    await mutateDatabase((db) => db.startBackupTracking(now));
  } catch (error) {
    console.warn("[BACKUP] Tracking start not written:", error);
  }
}

/** Snoozes the reminder for 7 days; the change itself makes the screens recompute. */
export function snoozeBackupReminder(now: number = Date.now()): Promise<void> {
  return mutateDatabase((db) => db.snoozeBackupReminder(now));
}

/** The reminder, recomputed on every data change (this page or another) and every hour. */
export function useBackupReminder(): BackupReminder {
  const [snapshot, setSnapshot] = useState<Snapshot>(QUIET);
  const mounted = useRef(true);

  const recompute = useCallback(() => {
    if (!isDatabaseReady()) return;
    try {
      const { showBar, hasUnbackedChanges, lastBackupAt, daysSinceBackup } =
        getQueryDb().backupReminderState(Date.now());
      if (mounted.current)
        setSnapshot({ showBar, hasUnbackedChanges, lastBackupAt, daysSinceBackup });
    } catch (error) {
      // A failed read keeps the previous snapshot.
      console.warn("[BACKUP] Reminder state not read:", error);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    if (isDatabaseReady()) void startTracking(Date.now()).then(recompute);
    const stop = onDataChanged(recompute);
    const timer = window.setInterval(recompute, REMINDER_RECHECK_MS);
    return () => {
      mounted.current = false;
      stop();
      window.clearInterval(timer);
    };
  }, [recompute]);

  const snooze = useCallback(() => {
    void snoozeBackupReminder().catch((error: unknown) =>
      console.warn("[BACKUP] Snooze not written:", error),
    );
  }, []);

  return { ...snapshot, snooze };
}

export interface BackupExportDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
}

/** The full backup export; a successful download closes it, and it stays open while busy. */
export function BackupExportDialog({ open, onOpenChange }: BackupExportDialogProps) {
  const [busy, setBusy] = useState(false);
  return (
    <Dialog open={open} onOpenChange={(next) => (busy && !next ? undefined : onOpenChange(next))}>
      <DialogContent data-testid="backup-export-dialog" showCloseButton={!busy}>
        <DialogHeader>
          <DialogTitle>Eksport kopii zapasowej</DialogTitle>
          <DialogDescription>Pobierz pełną kopię zapasową danych w pliku JSON.</DialogDescription>
        </DialogHeader>
        {open && (
          <BackupExportForm
            showEncryptionOption
            onDownloaded={() => onOpenChange(false)}
            onBusyChange={setBusy}
          />
        )}
      </DialogContent>
    </Dialog>
  );
}
