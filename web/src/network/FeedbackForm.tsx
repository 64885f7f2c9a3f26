// The settings section "Opinia": a free-text message to the maker, sent anonymously.
import { useState } from "react";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Label,
} from "../ui";
import { HOSTS } from "../lib/hosts";
import { sendFeedback, USAGE_TEXT_MAX, type UsageSendOutcome } from "./usage";

const STATUS: Record<UsageSendOutcome, string> = {
  sent: "Dziękuję! Wiadomość wysłana.",
  queued: "Brak połączenia — wyślemy, gdy wrócisz online.",
  invalid: `Wiadomość może mieć najwyżej ${USAGE_TEXT_MAX} znaków.`,
};

export function FeedbackForm() {
  const [open, setOpen] = useState(false);
  const [text, setText] = useState("");
  const [sending, setSending] = useState(false);
  const [outcome, setOutcome] = useState<UsageSendOutcome | null>(null);
  const done = outcome === "sent" || outcome === "queued";

  const send = async () => {
    setSending(true);
    try {
      const result = await sendFeedback(text);
      setOutcome(result);
      if (result !== "invalid") setText("");
    } finally {
      setSending(false);
    }
  };

  return (
    <div className="space-y-2">
      <p className="text-sm text-muted-foreground">
        Uwagi, błędy, pomysły — wiadomość trafia anonimowo do formularza Google autora.
      </p>
      <Button
        variant="outline"
        data-testid="feedback-open"
        onClick={() => {
          setOutcome(null);
          setOpen(true);
        }}
      >
        Napisz do autora
      </Button>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Napisz do autora</DialogTitle>
            <DialogDescription>
              Wiadomość idzie anonimowo do formularza Google autora ({HOSTS.sheetsDocumentHost}),
              razem z wersją aplikacji. Jeśli chcesz odpowiedzi, dopisz kontakt.
            </DialogDescription>
          </DialogHeader>
          {!done && (
            <div className="space-y-1">
              <Label htmlFor="feedback-text">Wiadomość</Label>
              <textarea
                id="feedback-text"
                data-testid="feedback-text"
                rows={5}
                maxLength={USAGE_TEXT_MAX}
                value={text}
                onChange={(event) => setText(event.target.value)}
                className="w-full rounded-lg border bg-background p-2 text-sm"
              />
            </div>
          )}
          {outcome && (
            <p data-testid="feedback-status" role="status" className="text-sm">
              {STATUS[outcome]}
            </p>
          )}
          <DialogFooter>
            {done ? (
              <Button data-testid="feedback-close" onClick={() => setOpen(false)}>
                Zamknij
              </Button>
            ) : (
              <Button
                data-testid="feedback-send"
                disabled={sending || text.trim() === ""}
                onClick={() => void send()}
              >
                Wyślij
              </Button>
            )}
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}
