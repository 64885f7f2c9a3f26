// The split of one purchase into two, the first part typed and the second worked out.
import { readTypedNumber, splitAssetTransaction, type HistoryRow } from "../core";
import { mutateDatabase } from "../lib/db";
import { Button, Field, FieldError, Input } from "../ui";
import { formatNumberPl, messageOf } from "./fx";
import type { HistoryTabDispatch, SplitState } from "./use-history-tab";

export interface HistorySplitPanelProps extends Omit<SplitState, "split"> {
  split: HistoryRow;
  dispatch: HistoryTabDispatch;
  reload: () => void;
}

export function HistorySplitPanel({
  split,
  part1,
  splitError,
  splitting,
  dispatch,
  reload,
}: HistorySplitPanelProps) {
  const confirmSplit = async () => {
    dispatch({ type: "split", changes: { splitting: true, splitError: null } });
    try {
      await mutateDatabase(() => splitAssetTransaction(split.id, part1, Date.now()));
      dispatch({ type: "split", changes: { split: null } });
      reload();
    } catch (failure) {
      dispatch({ type: "split", changes: { splitError: messageOf(failure, "Błąd podziału") } });
    } finally {
      dispatch({ type: "split", changes: { splitting: false } });
    }
  };

  const part2 = (() => {
    const q1 = readTypedNumber(part1);
    if (q1 === null) return "—";
    return formatNumberPl(Number(split.quantity) - Number(q1), 0, 10);
  })();

  return (
    <div data-testid="split-panel" className="flex flex-col gap-2 rounded-lg border p-3">
      <p className="font-medium">
        Podziel transakcję (łącznie: {formatNumberPl(split.quantity, 0, 10)})
      </p>
      <Field bare label="Część 1 (ilość)" htmlFor="split-qty1-input">
        <Input
          id="split-qty1-input"
          data-testid="split-qty1-input"
          inputMode="decimal"
          placeholder="np. 3"
          value={part1}
          onChange={(e) => dispatch({ type: "split", changes: { part1: e.target.value } })}
        />
      </Field>
      <p className="text-sm">
        Część 2 (obliczona): <span data-testid="split-qty2-display">{part2}</span>
      </p>
      <FieldError message={splitError} data-testid="split-error" />
      <div className="flex gap-2">
        <Button
          data-testid="split-confirm-btn"
          disabled={splitting || part1.trim() === ""}
          onClick={() => void confirmSplit()}
        >
          {splitting ? "Dzielenie..." : "Podziel"}
        </Button>
        <Button
          variant="outline"
          data-testid="split-cancel-btn"
          onClick={() => dispatch({ type: "split", changes: { split: null } })}
        >
          Anuluj
        </Button>
      </div>
    </div>
  );
}
