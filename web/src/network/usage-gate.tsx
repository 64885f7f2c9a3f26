// The usage-terms gate, the periodic usage prompt and the gate state of the running application.
import { Star } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { getQueryDb, onDataChanged } from "../lib/db";
import {
  BaseCard,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
  mergeClasses,
} from "../ui";
import {
  acceptUsageTerms,
  answerUsagePrompt,
  ensureNextPrompt,
  flushPendingUsage,
  USAGE_TEXT_MAX,
  type UsageSendOutcome,
} from "./usage";

export type { UsageSendOutcome } from "./usage";

export interface UsageAnswer {
  rating: number | null;
  text: string;
}

export interface UsageGate {
  needsTerms: boolean;
  promptDue: boolean;
  nextOrdinal: number;
  accept(): Promise<UsageSendOutcome>;
  answerPrompt(answer: UsageAnswer): Promise<UsageSendOutcome>;
}

interface GateView {
  needsTerms: boolean;
  promptDue: boolean;
  nextOrdinal: number;
}

const GATE_RECHECK_MS = 3_600_000;

// End-to-end builds only (the product bundle drops this): a page may start past the terms, as a
// returning user would, without writing them first.
const termsSkippedForTests =
  import.meta.env.MODE === "e2e" &&
  Boolean((globalThis as Record<string, unknown>).__KWINTAR_E2E_TERMS_ACCEPTED__);
const OPEN_VIEW: GateView = { needsTerms: false, promptDue: false, nextOrdinal: 1 };

function readGate(): GateView | null {
  try {
    return getQueryDb().usageGateState(Date.now());
  } catch {
    return null;
  }
}

export function useUsageGate(): UsageGate {
  const [view, setView] = useState<GateView>(() => readGate() ?? OPEN_VIEW);
  // A failed read leaves the state as it was.
  const recompute = useCallback(() => {
    const next = readGate();
    if (next) setView(next);
  }, []);

  useEffect(() => {
    let alive = true;
    void ensureNextPrompt(Date.now())
      .catch(() => undefined)
      .then(() => {
        if (alive) recompute();
      });
    void flushPendingUsage();
    const onOnline = () => void flushPendingUsage();
    window.addEventListener("online", onOnline);
    const stop = onDataChanged(recompute);
    const timer = setInterval(recompute, GATE_RECHECK_MS);
    return () => {
      alive = false;
      window.removeEventListener("online", onOnline);
      stop();
      clearInterval(timer);
    };
  }, [recompute]);

  return {
    ...view,
    needsTerms: view.needsTerms && !termsSkippedForTests,
    accept: () => acceptUsageTerms(Date.now()),
    answerPrompt: (answer) => answerUsagePrompt(Date.now(), answer),
  };
}

export function UsageTermsGate({ onAccept }: { onAccept(): Promise<unknown> }) {
  const [accepting, setAccepting] = useState(false);
  const accept = async () => {
    setAccepting(true);
    try {
      await onAccept();
    } finally {
      setAccepting(false);
    }
  };
  return (
    <main
      data-testid="usage-terms-gate"
      className="flex min-h-dvh items-center justify-center bg-background px-[max(1rem,env(safe-area-inset-left))] pt-[max(1rem,env(safe-area-inset-top))] pb-[max(1rem,env(safe-area-inset-bottom))]"
    >
      <BaseCard className="max-w-lg">
        <h1 className="mb-3 text-2xl font-bold">Witaj w Kwintaru 👋</h1>
        <div className="space-y-2 text-sm">
          <p>Kwintar jest darmowy i nie używa ciasteczek.</p>
          <p>Twoje dane finansowe zostają tylko na tym urządzeniu.</p>
          <p>Autor zbiera jedynie całkowicie anonimowe statystyki użycia, kilka razy w roku.</p>
          <p>Klikając „Zgadzam się”, akceptujesz te warunki.</p>
          <p>Przyjemnego użytkowania!</p>
        </div>
        <div className="mt-4 flex flex-wrap gap-2">
          <Button
            data-testid="usage-terms-accept"
            disabled={accepting}
            onClick={() => void accept()}
          >
            Zgadzam się
          </Button>
          <Button
            data-testid="usage-terms-demo"
            variant="outline"
            disabled={accepting}
            onClick={() => window.location.assign("/demo")}
          >
            Zobacz demo
          </Button>
        </div>
        <details data-testid="usage-terms-details" className="mt-4 text-sm">
          <summary className="cursor-pointer font-medium">Co dokładnie jest wysyłane?</summary>
          <ul className="mt-2 list-disc space-y-1 pl-5">
            <li>
              Po kliknięciu „Zgadzam się” — informacja, że ktoś zaczął korzystać z aplikacji, i jej
              wersja.
            </li>
            <li>
              Mniej więcej co 3–4 miesiące — krótkie pytanie „Jak Ci się podoba Kwintar?”: który to
              raz pytamy oraz ocena i komentarz, jeśli zechcesz je dodać.
            </li>
            <li>Gdy sam napiszesz do autora w Ustawieniach — Twoja wiadomość.</li>
          </ul>
          <p className="mt-2">
            Żadnych kwot, kont, aktywów ani identyfikatora. Dane trafiają do formularza Google
            autora, bez logowania do Google; jak przy każdym połączeniu, serwer na chwilę widzi
            adres IP. Każdą wysyłkę zobaczysz w Ustawienia → Konserwacja → Log zapytań.
          </p>
          <a
            data-testid="usage-terms-privacy-link"
            href="/prywatnosc"
            target="_blank"
            rel="noopener noreferrer"
            className="mt-2 inline-block underline"
          >
            Polityka prywatności
          </a>
        </details>
      </BaseCard>
    </main>
  );
}

export interface UsagePromptProps {
  open: boolean;
  ordinal: number;
  onSend(answer: UsageAnswer): Promise<UsageSendOutcome>;
}

/** The parts of the payload line, as the person will send them. */
export function usagePayloadLine(ordinal: number, rating: number | null, text: string): string {
  const parts = [`odpowiedź nr ${ordinal}`, rating === null ? "bez oceny" : `ocena ${rating}`];
  if (text.trim() !== "") parts.push("Twój komentarz");
  return `Wyślemy anonimowo: ${parts.join(", ")} i wersję aplikacji.`;
}

export function UsagePrompt({ open, ordinal, onSend }: UsagePromptProps) {
  const [rating, setRating] = useState<number | null>(null);
  const [text, setText] = useState("");
  const [sending, setSending] = useState(false);
  const [invalid, setInvalid] = useState(false);

  const send = async () => {
    setSending(true);
    try {
      const outcome = await onSend({ rating, text });
      if (outcome === "invalid") {
        setInvalid(true);
        return;
      }
      setInvalid(false);
      setRating(null);
      setText("");
    } finally {
      setSending(false);
    }
  };

  return (
    <Dialog open={open}>
      <DialogContent
        data-testid="usage-prompt"
        showCloseButton={false}
        onEscapeKeyDown={(event) => event.preventDefault()}
        onPointerDownOutside={(event) => event.preventDefault()}
        onInteractOutside={(event) => event.preventDefault()}
      >
        <DialogHeader>
          <DialogTitle>Jak Ci się podoba Kwintar?</DialogTitle>
          <DialogDescription>
            Ocena i komentarz są opcjonalne — możesz od razu kliknąć „Wyślij”.
          </DialogDescription>
        </DialogHeader>
        <div role="group" aria-label="Ocena" className="flex flex-wrap items-center gap-1">
          {[1, 2, 3, 4, 5].map((n) => (
            <Button
              key={n}
              variant="ghost"
              size="icon-sm"
              aria-label={`Ocena ${n}`}
              aria-pressed={rating === n}
              data-testid={`usage-prompt-star-${n}`}
              onClick={() => setRating(rating === n ? null : n)}
            >
              <Star className={mergeClasses(rating !== null && n <= rating && "fill-current")} />
            </Button>
          ))}
          <Button
            variant="outline"
            size="sm"
            aria-pressed={rating === null}
            data-testid="usage-prompt-skip-rating"
            onClick={() => setRating(null)}
          >
            Pomiń ocenę
          </Button>
        </div>
        <div className="space-y-1">
          <Label htmlFor="usage-prompt-text">Komentarz (opcjonalnie)</Label>
          <textarea
            id="usage-prompt-text"
            data-testid="usage-prompt-text"
            rows={3}
            maxLength={USAGE_TEXT_MAX}
            value={text}
            onChange={(event) => setText(event.target.value)}
            className="w-full rounded-lg border bg-background p-2 text-sm"
          />
        </div>
        <p data-testid="usage-prompt-payload" className="text-xs text-muted-foreground">
          {usagePayloadLine(ordinal, rating, text)}
        </p>
        {invalid && (
          <p role="alert" className="text-sm text-destructive">
            Komentarz może mieć najwyżej {USAGE_TEXT_MAX} znaków.
          </p>
        )}
        <DialogFooter>
          <Button data-testid="usage-prompt-send" disabled={sending} onClick={() => void send()}>
            Wyślij
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
