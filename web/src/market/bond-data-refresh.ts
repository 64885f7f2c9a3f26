// Keeping the treasury-bond data current: the stored download at start and a check of the
// application server every hour, downloading at most once a day.
import { getQueryDb, localDateString, mutateDatabase } from "../lib/db";
import { APP_SERVER_ORIGIN } from "../lib/hosts";
import { isNetworkBlocked, loggedFetch } from "../network/logged-fetch";

export const BOND_DATA_URL = `${APP_SERVER_ORIGIN}/data/bond-series.json`;
export const BOND_DATA_RECHECK_MS = 3_600_000;
export const BOND_DATA_SETTING_KEYS = Object.freeze(["bond_data_file", "bond_data_checked_at"]);

/** The downloaded copy in use (JSON text), or null when only the built-in data is known. */
let downloaded: string | null = null;

export function setDownloadedBondData(text: string | null): void {
  downloaded = text;
}

/** The text that the core's bond commands take as the downloaded copy. */
export function downloadedBondDataText(): string | null {
  return downloaded;
}

/** The validated stored download, or null. */
export function readStoredBondData(): string | null {
  return getQueryDb().readStoredBondDataText();
}

export function loadStoredBondData(): void {
  setDownloadedBondData(readStoredBondData());
}

/**
 * One check: nothing in the demo or within 24 hours of the last answered check. An answer of any
 * status is recorded; a failed request is not, so the next hourly check asks again.
 */
export async function syncBondData(now: number = Date.now()): Promise<void> {
  if (isNetworkBlocked() || !getQueryDb().bondDataCheckDue(now)) return;
  let status: number;
  let body: string;
  try {
    const response = await loggedFetch(BOND_DATA_URL, {}, "bond-data");
    status = response.status;
    body = response.ok ? await response.text() : "";
  } catch (error) {
    console.warn("[BONDS] Bond data check failed, retried at the next start", error);
    return;
  }
  const localToday = localDateString(new Date(now));
  const accepted = await mutateDatabase((db) =>
    db.acceptBondDataAnswer(status, body, now, localToday, downloaded),
  );
  if (accepted !== null) setDownloadedBondData(accepted);
}

/** Checks at once and then every period after each check ends; returns the stop function. */
export function startBondDataSync(period: number = BOND_DATA_RECHECK_MS): () => void {
  let stopped = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const tick = async () => {
    try {
      await syncBondData();
    } catch (error) {
      console.warn("[BONDS] Bond data check failed", error);
    }
    if (!stopped) timer = setTimeout(() => void tick(), period);
  };
  timer = setTimeout(() => void tick(), 0);
  return () => {
    stopped = true;
    clearTimeout(timer);
  };
}
