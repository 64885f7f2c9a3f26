// Typed commands of the usage terms and signal, the demo data and the diagnostics counts.
import { runCommand } from "./index";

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

export interface DemoSeedCounts {
  accounts: number;
  subPortfolios: number;
  instruments: number;
  historyRows: number;
  cacheRows: number;
  transactions: number;
  availabilityRows: number;
}

export interface DiagnosticsCounts {
  accounts: number;
  assets: number;
  transactions: number;
  marketCache: number;
  externalAssets: number;
  assetsByType: Record<string, number>;
}

export function usageState(): UsageState {
  return runCommand("usage.state") as UsageState;
}

export function writeUsageStateCommand(state: UsageState): UsageState {
  return runCommand("usage.writeState", { state }) as UsageState;
}

export function usageGateState(now: number): UsageGateState {
  return runCommand("usage.gate", { now }) as UsageGateState;
}

export function acceptUsageTermsCommand(now: number, random: number): UsageState {
  return runCommand("usage.accept", { now, random }) as UsageState;
}

export function ensureNextPromptCommand(now: number, random: number): boolean {
  return (runCommand("usage.ensureNextPrompt", { now, random }) as { written: boolean }).written;
}

/** The ping to send; throws ValidationError (and stores nothing) for an invalid answer. */
export function answerUsagePromptCommand(
  now: number,
  random: number,
  answer: { rating: number | null; text: string | null },
): UsageEvent {
  return runCommand("usage.answerPrompt", { now, random, ...answer }) as UsageEvent;
}

/** The event as it will be sent; throws ValidationError for an invalid one. */
export function checkUsageEvent(event: UsageEvent): UsageEvent {
  return runCommand("usage.checkEvent", { event }) as UsageEvent;
}

export function buildUsageRequest(
  event: UsageEvent,
  form: UsageFormConfig,
  version: string,
): UsageRequest {
  return runCommand("usage.buildRequest", { event, form, version }) as UsageRequest;
}

export function pendingUsageEvents(): UsageEvent[] {
  return runCommand("usage.pending") as UsageEvent[];
}

export function queueUsageEvent(event: UsageEvent): void {
  runCommand("usage.queue", { event });
}

export function setPendingUsageEvents(events: UsageEvent[]): void {
  runCommand("usage.setPending", { events });
}

/** Fills the fresh demo database in one write; `today` is the local calendar date of now. */
export function seedDemoDatabase(now: number, today: string): DemoSeedCounts {
  return runCommand("demo.seed", { now, today }) as DemoSeedCounts;
}

export function diagnosticsCounts(): DiagnosticsCounts {
  return runCommand("diagnostics.counts") as DiagnosticsCounts;
}
