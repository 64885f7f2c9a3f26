// The usage-terms gate and the periodic usage prompt of the running application.

export interface UsageAnswer {
  rating: number;
  text: string;
}

export type UsageSendOutcome = "sent" | "queued" | "invalid";

export interface UsageGate {
  needsTerms: boolean;
  promptDue: boolean;
  nextOrdinal: number;
  accept(): Promise<UsageSendOutcome>;
  answerPrompt(answer: UsageAnswer): Promise<UsageSendOutcome>;
}

const OPEN_GATE: UsageGate = Object.freeze({
  needsTerms: false,
  promptDue: false,
  nextOrdinal: 1,
  accept: () => Promise.resolve<UsageSendOutcome>("invalid"),
  answerPrompt: () => Promise.resolve<UsageSendOutcome>("invalid"),
});

/** Usage terms are not asked for yet, so the gate stays open and no prompt is due. */
export function useUsageGate(): UsageGate {
  return OPEN_GATE;
}

export function UsageTermsGate({ onAccept }: { onAccept(): void }) {
  void onAccept;
  return <div data-testid="usage-terms-gate" />;
}

export interface UsagePromptProps {
  open: boolean;
  ordinal: number;
  onSend(answer: UsageAnswer): Promise<UsageSendOutcome>;
}

export function UsagePrompt(props: UsagePromptProps) {
  void props;
  return null;
}
