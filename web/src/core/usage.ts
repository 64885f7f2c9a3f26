// Typed commands of the usage terms and signal.
import { runCommand } from "./run";

export type UsageEventKind = "start" | "ping" | "feedback";

export interface UsageEvent {
  event: UsageEventKind;
  ordinal?: number;
  rating?: number;
  text?: string;
}

export interface UsageState {
  termsAcceptedAt: number | null;
  nextPromptAt: number | null;
  promptOrdinal: number;
}

export interface UsageGateState {
  needsTerms: boolean;
  promptDue: boolean;
  nextOrdinal: number;
}

/** The web form's endpoint and the identifiers of its five fields. */
export interface UsageFormConfig {
  endpoint: string;
  eventField: string;
  ordinalField: string;
  ratingField: string;
  textField: string;
  versionField: string;
}

export interface UsageRequest {
  url: string;
  method: "POST";
  body: string | null;
  purpose: "usage-signal" | "feedback";
}

export function usageState(): UsageState {
  return runCommand("usage.state");
}

export function writeUsageStateCommand(state: UsageState): UsageState {
  return runCommand("usage.writeState", { state });
}

export function usageGateState(now: number): UsageGateState {
  return runCommand("usage.gate", { now });
}

export function acceptUsageTermsCommand(now: number, random: number): UsageState {
  return runCommand("usage.accept", { now, random });
}

export function ensureNextPromptCommand(now: number, random: number): boolean {
  return runCommand("usage.ensureNextPrompt", { now, random }).written;
}

/** The ping to send; throws ValidationError (and stores nothing) for an invalid answer. */
export function answerUsagePromptCommand(
  now: number,
  random: number,
  answer: { rating: number | null; text: string | null },
): UsageEvent {
  return runCommand("usage.answerPrompt", { now, random, ...answer });
}

/** The event as it will be sent; throws ValidationError for an invalid one. */
export function checkUsageEvent(event: UsageEvent): UsageEvent {
  return runCommand("usage.checkEvent", { event });
}

export function buildUsageRequest(
  event: UsageEvent,
  form: UsageFormConfig,
  version: string,
): UsageRequest {
  return runCommand("usage.buildRequest", { event, form, version });
}

export function pendingUsageEvents(): UsageEvent[] {
  return runCommand("usage.pending");
}

export function queueUsageEvent(event: UsageEvent): void {
  runCommand("usage.queue", { event });
}

export function setPendingUsageEvents(events: UsageEvent[]): void {
  runCommand("usage.setPending", { events });
}

declare module "./run" {
  interface Commands {
    "usage.state": { args: null; result: UsageState };
    "usage.writeState": { args: { state: UsageState }; result: UsageState };
    "usage.gate": { args: { now: number }; result: UsageGateState };
    "usage.accept": { args: { now: number; random: number }; result: UsageState };
    "usage.ensureNextPrompt": {
      args: { now: number; random: number };
      result: { written: boolean };
    };
    "usage.answerPrompt": {
      args: { rating: number | null; text: string | null; now: number; random: number };
      result: UsageEvent;
    };
    "usage.checkEvent": { args: { event: UsageEvent }; result: UsageEvent };
    "usage.buildRequest": {
      args: { event: UsageEvent; form: UsageFormConfig; version: string };
      result: UsageRequest;
    };
    "usage.pending": { args: null; result: UsageEvent[] };
    "usage.queue": { args: { event: UsageEvent }; result: unknown };
    "usage.setPending": { args: { events: UsageEvent[] }; result: unknown };
  }
}
