// The usage signal and feedback: events go to the maker's web form through the logged fetch,
// after the terms were accepted; a post that fails waits in the database for the next flush.
import { APP_VERSION } from "../lib/version";
import config from "../../../config/kwintar.json";
import {
  buildUsageRequest,
  checkUsageEvent,
  CoreError,
  type UsageEvent,
  type UsageFormConfig,
  type UsageState,
} from "../core";
import { getQueryDb, mutateDatabase, type QueryDb } from "../lib/db";
import { loggedFetch } from "./logged-fetch";

declare const __KWINTAR_TEST_HOSTS__: boolean | undefined;

export type { UsageEvent, UsageState } from "../core";
export type UsageSendOutcome = "sent" | "queued" | "invalid";

export const USAGE_TEXT_MAX = 2000;
/** A post that hangs must not stall the pending chain. */
export const USAGE_POST_TIMEOUT_MS = 10_000;

const testHosts = typeof __KWINTAR_TEST_HOSTS__ === "boolean" && __KWINTAR_TEST_HOSTS__;
// Only the product build carries the product form; development and test builds post to the
// reserved test host, which never leaves the machine.
const productForm = import.meta.env.PROD && !testHosts;

export const USAGE_FORM: Readonly<UsageFormConfig> = Object.freeze({
  endpoint:
    `https://${productForm ? config.hosts.sheetsDocumentHost : config.testHosts.sheetsDocumentHost}` +
    config.usageForm.path.replace(
      "{formId}",
      productForm ? config.usageForm.productFormId : config.usageForm.testFormId,
    ),
  eventField: config.usageForm.fields.event,
  ordinalField: config.usageForm.fields.ordinal,
  ratingField: config.usageForm.fields.rating,
  textField: config.usageForm.fields.text,
  versionField: config.usageForm.fields.version,
});

/** now + 90 to 120 days, drawn by the core from the page's random number. */
function draw(): number {
  return Math.random();
}

function isValidationError(error: unknown): boolean {
  return error instanceof CoreError && error.name === "ValidationError";
}

/** Posts one event; resolves when it was sent, rejects when the post failed. */
async function postUsageEvent(event: UsageEvent): Promise<void> {
  const request = buildUsageRequest(event, USAGE_FORM, APP_VERSION);
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), USAGE_POST_TIMEOUT_MS);
  const init: RequestInit = {
    method: request.method,
    mode: "no-cors",
    credentials: "omit",
    signal: controller.signal,
  };
  if (request.body !== null) {
    init.body = request.body;
    init.headers = { "Content-Type": "application/x-www-form-urlencoded;charset=UTF-8" };
  }
  try {
    await loggedFetch(request.url, init, request.purpose);
  } catch (error) {
    if (error instanceof Error && error.name === "AbortError") throw new Error("Request timeout");
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

// Pending-list changes run one after another, whatever the outcome of the one before.
let chain: Promise<void> = Promise.resolve();
function onChain(step: () => Promise<void>): Promise<void> {
  const next = chain.then(step, step);
  chain = next.catch(() => undefined);
  return chain;
}

export async function sendUsageEvent(event: UsageEvent): Promise<UsageSendOutcome> {
  let checked: UsageEvent;
  try {
    checked = checkUsageEvent(event);
  } catch (error) {
    if (isValidationError(error)) return "invalid";
    throw error;
  }
  try {
    await postUsageEvent(checked);
    return "sent";
  } catch {
    await onChain(async () => {
      try {
        await mutateDatabase((db) => db.queueUsageEvent(checked));
      } catch {
        // The event is lost with the page; nothing else depends on it.
      }
    });
    return "queued";
  }
}

/** Resends the queue in order; those that fail again stay. Never fails. */
export function flushPendingUsage(): Promise<void> {
  return onChain(async () => {
    try {
      const events = getQueryDb().pendingUsageEvents();
      if (events.length === 0) return;
      const failed: UsageEvent[] = [];
      for (const event of events) {
        try {
          await postUsageEvent(event);
        } catch {
          failed.push(event);
        }
      }
      await mutateDatabase((db) => db.setPendingUsageEvents(failed));
    } catch {
      // Swallowed: the next start or "online" tries again.
    }
  });
}

export function readUsageState(): UsageState {
  return getQueryDb().usageState();
}

/** The backup restore's write, inside its own write function. */
export function writeUsageState(db: QueryDb, state: UsageState): void {
  db.writeUsageStateCommand(state);
}

export async function acceptUsageTerms(now: number): Promise<UsageSendOutcome> {
  await mutateDatabase((db) => db.acceptUsageTermsCommand(now, draw()));
  return sendUsageEvent({ event: "start" });
}

export async function ensureNextPrompt(now: number): Promise<void> {
  const state = getQueryDb().usageState();
  if (state.termsAcceptedAt === null || state.nextPromptAt !== null) return;
  await mutateDatabase((db) => db.ensureNextPromptCommand(now, draw()));
}

export async function answerUsagePrompt(
  now: number,
  answer: { rating: number | null; text: string },
): Promise<UsageSendOutcome> {
  const text = answer.text.trim();
  let event: UsageEvent;
  try {
    event = await mutateDatabase((db) =>
      db.answerUsagePromptCommand(now, draw(), { rating: answer.rating, text: text || null }),
    );
  } catch (error) {
    if (isValidationError(error)) return "invalid";
    throw error;
  }
  return sendUsageEvent(event);
}

export function sendFeedback(text: string): Promise<UsageSendOutcome> {
  return sendUsageEvent({ event: "feedback", text: text.trim() });
}

/** Forgets the chain, as at page load; for tests. */
export function resetUsageForTests(): void {
  chain = Promise.resolve();
}
