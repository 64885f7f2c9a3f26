// JSON backup export: the plain or password-encrypted file, saved through the platform facade.
import { getQueryDb, initializeDatabase, verifyMasterPassword } from "../lib/db";
import { isoDateUtc } from "../lib/db/dates";
import { platform } from "../platform";
import { encryptBackup } from "../protection/backup-crypto";

export const BACKUP_MIME_TYPE = "application/json";

/**
 * The backup text. Until the full backup (every user table, sources, price history, usage
 * state) is built, it holds the lists the page can read today: accounts and sub-portfolios.
 */
export async function buildBackupJson(options: { includeSecrets: boolean }): Promise<string> {
  void options;
  await initializeDatabase();
  const db = getQueryDb();
  return JSON.stringify({
    version: 1,
    timestamp: Date.now(),
    data: {
      accounts: db.listAccounts(),
      subPortfolios: db.listSubPortfolios(),
      assets: [],
      transactions: [],
    },
  });
}

/**
 * Saves a backup; with a password it is checked first, then the file is encrypted under it. A
 * cancelled save dialog rejects with SaveCancelledError.
 */
export async function exportBackup(options: { password?: string } = {}): Promise<void> {
  const { password } = options;
  if (password !== undefined) await verifyMasterPassword(password);
  const text = await buildBackupJson({ includeSecrets: password !== undefined });
  const date = isoDateUtc(new Date());
  if (password === undefined) {
    await platform.saveFile(`kwintar-backup-${date}.json`, text, BACKUP_MIME_TYPE);
  } else {
    await platform.saveFile(
      `kwintar-backup-${date}-zaszyfrowana.json`,
      await encryptBackup(text, password),
      BACKUP_MIME_TYPE,
    );
  }
}
