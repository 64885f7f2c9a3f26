// JSON backup: export (plain or encrypted under the master password), the file check and the restore.
import { getQueryDb, initializeDatabase, mutateDatabase, verifyMasterPassword } from "../lib/db";
import { isoDateUtc } from "../lib/db/dates";
import { platform } from "../platform";
import { encryptBackup } from "../protection/backup-crypto";

export const BACKUP_MIME_TYPE = "application/json";

/** The whole backup: every user list, the price sources, the kept price history, the usage state. */
export async function buildBackupJson(options: { includeSecrets: boolean }): Promise<string> {
  await initializeDatabase();
  return getQueryDb().buildBackupText(options.includeSecrets, Date.now());
}

/**
 * Saves a backup; with a password it is checked first, then the file is encrypted under it. A
 * cancelled save dialog rejects with SaveCancelledError and records nothing.
 */
export async function exportBackup(options: { password?: string } = {}): Promise<void> {
  const { password } = options;
  if (password !== undefined) await verifyMasterPassword(password);
  const text = await buildBackupJson({ includeSecrets: password !== undefined });
  const now = Date.now();
  const date = isoDateUtc(new Date(now));
  if (password === undefined) {
    await platform.saveFile(`kwintar-backup-${date}.json`, text, BACKUP_MIME_TYPE);
  } else {
    await platform.saveFile(
      `kwintar-backup-${date}-zaszyfrowana.json`,
      await encryptBackup(text, password),
      BACKUP_MIME_TYPE,
    );
  }
  await recordBackupExport(now);
}

/** The counters after a saved export: the data counts as backed up and the snooze ends. */
export function recordBackupExport(now: number): Promise<void> {
  return mutateDatabase((db) => db.recordBackupExport(now));
}

/** Checks a backup text; throws an Error whose message is the Polish reason. */
export async function parseBackupJson(text: string): Promise<void> {
  await initializeDatabase();
  getQueryDb().checkBackupText(text);
}

/** Restores a backup in one transaction and announces the change. */
export async function restoreBackup(text: string): Promise<void> {
  await initializeDatabase();
  await mutateDatabase((db) => db.restoreBackupText(text));
}
