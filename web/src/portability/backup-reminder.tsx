// The backup reminder as the shell and the settings read it, and the export dialog its banner opens.

export interface BackupReminder {
  showBar: boolean;
  hasUnbackedChanges: boolean;
  lastBackupAt: number | null;
  daysSinceBackup: number | null;
  snooze(): void;
}

const QUIET: BackupReminder = Object.freeze({
  showBar: false,
  hasUnbackedChanges: false,
  lastBackupAt: null,
  daysSinceBackup: null,
  snooze: () => undefined,
});

/** Backups are not tracked yet, so there is nothing to remind of. */
export function useBackupReminder(): BackupReminder {
  return QUIET;
}

export interface BackupExportDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
}

/** The backup export is not built yet; the dialog never shows. */
export function BackupExportDialog(props: BackupExportDialogProps) {
  void props;
  return null;
}
