// The one client of the NBP web API: current mid rates (looking back over 7 UTC days, cached for
// 4 hours) and the mid rates of a range, straight to NBP or through the application server.
import type { NbpRate } from "../core";
import { bookkeepingWrite, earlierCalendarDate, getQueryDb, mutateDatabase } from "../lib/db";
import { APP_SERVER_ORIGIN, NBP_API_ORIGIN } from "../lib/hosts";
import {
  isNetworkBlocked,
  loggedFetch,
  networkBlockedError,
  type RequestPurpose,
} from "../network/logged-fetch";
import { getFxSource } from "../lib/settings/store";

export type { NbpRate } from "../core";

interface Answer {
  status: number;
  ok: boolean;
  statusText: string;
  body: string;
}

function isAbort(error: unknown): boolean {
  return typeof error === "object" && error !== null && (error as Error).name === "AbortError";
}

/** "/api/proxy?url=" and the encoded address, relative when the page itself runs on localhost. */
export function proxiedUrl(address: string): string {
  const path = `/api/proxy?url=${encodeURIComponent(address)}`;
  const { protocol, hostname } = window.location;
  const local = (protocol === "http:" || protocol === "https:") && hostname === "localhost";
  return local ? path : `${APP_SERVER_ORIGIN}${path}`;
}

export class NbpClient {
  readonly API_TIMEOUT = 10_000;
  readonly MAX_LOOK_BACK_DAYS = 7;
  readonly CACHE_DURATION = 14_400_000;
  readonly MAX_RANGE_DAYS = 93;

  private static instance: NbpClient | null = null;

  static getInstance(): NbpClient {
    NbpClient.instance ??= new NbpClient();
    return NbpClient.instance;
  }

  /** The address to fetch: through the application server when the setting says "proxy". */
  requestUrl(address: string): string {
    return getFxSource() === "proxy" ? proxiedUrl(address) : address;
  }

  /** One GET with the Accept header, aborted after 10 s; the body is read only on success. */
  private async get(address: string, purpose: RequestPurpose): Promise<Answer> {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), this.API_TIMEOUT);
    try {
      const response = await loggedFetch(
        this.requestUrl(address),
        { headers: { Accept: "application/json" }, signal: controller.signal },
        purpose,
      );
      const body = response.ok ? await response.text() : "";
      return { status: response.status, ok: response.ok, statusText: response.statusText, body };
    } finally {
      clearTimeout(timer);
    }
  }

  /**
   * The newest published mid rate of the currency, as decimal text. A fetched rate is cached as
   * bookkeeping, or (with `announce`) as a change the screens hear of.
   */
  async fetchMidRate(code: string, { announce = false } = {}): Promise<string> {
    const db = getQueryDb();
    const plan = db.nbpCurrentRatePlan(code, Date.now());
    if (plan.cached !== null) {
      console.info(`[NBP] Cached rate for ${plan.key}: ${plan.cached}`);
      return plan.cached;
    }
    if (isNetworkBlocked()) throw networkBlockedError();
    const last = plan.attempts.length - 1;
    for (const [attempt, { date, path }] of plan.attempts.entries()) {
      try {
        const answer = await this.get(`${NBP_API_ORIGIN}${path}`, "nbp-current-rate");
        if (answer.status === 404) {
          console.info(`[NBP] No rate for ${code} on ${date}, looking back...`);
          continue;
        }
        if (!answer.ok) throw new Error(`NBP API error: ${answer.statusText}`);
        const rate = db.nbpReadDayRate(answer.body);
        await this.cacheRate(code, rate, announce);
        console.info(`[NBP] Fetched rate for ${code} on ${date}: ${rate}`);
        return rate;
      } catch (error) {
        if (isAbort(error)) throw new Error("Request timeout");
        if (attempt === last) throw error;
      }
    }
    throw new Error(`Could not find rate for ${code} within ${this.MAX_LOOK_BACK_DAYS} days`);
  }

  /** Mid rates of the completed days from..to, slice after slice of at most 93 days. */
  async fetchMidRateRange(code: string, from: string, to: string): Promise<NbpRate[]> {
    if (isNetworkBlocked()) throw networkBlockedError();
    const db = getQueryDb();
    const cut = earlierCalendarDate();
    const kept: NbpRate[] = [];
    for (const slice of db.nbpRangePlan(code, from, to)) {
      let answer: Answer;
      try {
        answer = await this.get(`${NBP_API_ORIGIN}${slice.path}`, "nbp-rate-history");
      } catch (error) {
        if (isAbort(error)) throw new Error("Request timeout");
        throw error;
      }
      if (answer.status === 404) continue;
      if (!answer.ok) throw new Error(`NBP API error: ${answer.status}`);
      kept.push(...db.nbpReadRange(answer.body, cut));
    }
    return kept;
  }

  getCachedRate(code: string): string | null {
    try {
      return getQueryDb().nbpCurrentRatePlan(code, Date.now()).cached;
    } catch (error) {
      console.error("[NBP] Error checking cache:", error);
      return null;
    }
  }

  async cacheRate(code: string, rate: string, announce = false): Promise<void> {
    try {
      const write = announce ? mutateDatabase : bookkeepingWrite;
      await write((db) => db.nbpCacheRate(code, rate, Date.now()));
    } catch (error) {
      console.error("[NBP] Error caching rate:", error);
    }
  }

  async clearCache(): Promise<void> {
    try {
      await mutateDatabase((db) => db.nbpClearCache());
      console.info("[NBP] Cleared all FX rate cache");
    } catch (error) {
      console.error("[NBP] Error clearing cache:", error);
    }
  }

  getCacheStatus(): ReturnType<ReturnType<typeof getQueryDb>["nbpCacheStatus"]> {
    try {
      return getQueryDb().nbpCacheStatus(Date.now());
    } catch {
      return { totalCached: 0, fxRates: [] };
    }
  }

  async testConnection(
    code = "USD",
  ): Promise<
    | { success: true; rate: string; responseTime: number }
    | { success: false; responseTime: number; error: string }
  > {
    const started = performance.now();
    try {
      const rate = await this.fetchMidRate(code);
      return { success: true, rate, responseTime: Math.round(performance.now() - started) };
    } catch (error) {
      const message = error instanceof Error && error.message ? error.message : "Unknown error";
      return {
        success: false,
        responseTime: Math.round(performance.now() - started),
        error: message,
      };
    }
  }
}
