// Asks NBP again for currencies whose cached rate is missing or stale, without flooding the
// request log: one request per currency at a time, and a currency whose fetch failed waits at
// least the rate back-off before the next attempt, so an offline page does not ask every 30 s.
import { NbpClient } from "../market/nbp-client";

/** The history sync's wait after a failed rate series, used for the current rate too. */
export const FX_REFETCH_BACKOFF_MS = 900_000;

export type RateFetcher = (currency: string) => Promise<unknown>;

let fetcher: RateFetcher | null = null;

// A rate fetched here is announced, so that the net worth runs again with it.
function fetchAndAnnounce(currency: string): Promise<string> {
  return NbpClient.getInstance().fetchMidRate(currency, { announce: true });
}
/** currency -> the running fetch, or when the last one failed; page-wide. */
const attempts = new Map<string, { running: true } | { running: false; failedAt: number }>();

/** Hands in another fetcher (tests); null goes back to the NBP client. */
export function setRateFetcher(next: RateFetcher | null): void {
  fetcher = next;
}

export function resetRateRefetchForTests(): void {
  attempts.clear();
  fetcher = null;
}

/**
 * Starts a fetch for each currency that has no fetch running and did not fail within the
 * back-off; never waits and never fails. A fetched rate is cached by the client, whose
 * write announces the change.
 */
export function refetchStaleRates(currencies: readonly string[], now = Date.now()): void {
  const fetch = fetcher ?? fetchAndAnnounce;
  for (const currency of currencies) {
    const last = attempts.get(currency);
    if (last && (last.running || now - last.failedAt < FX_REFETCH_BACKOFF_MS)) continue;
    attempts.set(currency, { running: true });
    void Promise.resolve()
      .then(() => fetch(currency))
      .then(
        () => attempts.delete(currency),
        (error: unknown) => {
          console.warn(`[NETWORTH] Rate refetch for ${currency} failed:`, error);
          // Counted from the end, so a slow failure (a 10 s time-out) waits the whole back-off.
          attempts.set(currency, { running: false, failedAt: Date.now() });
        },
      );
  }
}
