// The transfer of units between sub-portfolios: the source pool, the quantity and the target.
import { GENERAL_POOL, type SubPortfolio } from "../core";
import { SubPortfolioSelect } from "../lib/accounts";
import { Button, Field, FieldError, Input, Select } from "../ui";
import { formatNumberPl } from "./fx";
import type { QuickOperationsDispatch, TransferChoice } from "./use-quick-operations";

export interface TransferFormProps {
  transfer: TransferChoice;
  dispatch: QuickOperationsDispatch;
  /** The pools that hold units of the asset, with their names. */
  sources: { id: string; name: string }[];
  /** The units in the chosen source, as the core's decimal text; null before a choice. */
  available: string | null;
  ready: boolean;
  moving: boolean;
  historyLoading: boolean;
  subPortfolios: SubPortfolio[];
  error: string | null;
  onSubmit: () => void;
  onClose: () => void;
}

export function TransferForm({
  transfer,
  dispatch,
  sources,
  available,
  ready,
  moving,
  historyLoading,
  subPortfolios,
  error,
  onSubmit,
  onClose,
}: TransferFormProps) {
  return (
    <div data-testid="transfer-form" className="flex flex-col gap-2 rounded-lg border p-3">
      <p className="font-medium">Transfer między portfelami</p>
      <Field bare label="Z portfela" htmlFor="transfer-source-select">
        <Select
          id="transfer-source-select"
          data-testid="transfer-source-select"
          disabled={moving || historyLoading}
          value={transfer.source}
          onChange={(e) => dispatch({ type: "transfer", changes: { source: e.target.value } })}
        >
          <option value="">Wybierz portfel źródłowy</option>
          {sources.map((s) => (
            <option key={s.id} value={s.id}>
              {s.name}
            </option>
          ))}
        </Select>
      </Field>
      <Field
        bare
        label={`Ilość${
          available !== null ? ` (Dostępne: ${formatNumberPl(available, 0, 10)} szt.)` : ""
        }`}
        htmlFor="transfer-quantity-input"
      >
        <Input
          id="transfer-quantity-input"
          data-testid="transfer-quantity-input"
          inputMode="decimal"
          disabled={!transfer.source}
          value={transfer.quantity}
          onChange={(e) => dispatch({ type: "transfer", changes: { quantity: e.target.value } })}
        />
      </Field>
      <Field bare label="Do portfela" htmlFor="transfer-target-select">
        <SubPortfolioSelect
          id="transfer-target-select"
          data-testid="transfer-target-select"
          subPortfolios={subPortfolios}
          emptyLabel="Wybierz portfel docelowy"
          value={transfer.target}
          onValueChange={(target) => dispatch({ type: "transfer", changes: { target } })}
        >
          <option value={GENERAL_POOL}>Ogólny portfel (Nieprzypisane)</option>
        </SubPortfolioSelect>
      </Field>
      <FieldError message={error} data-testid="transfer-error" />
      <div className="flex gap-2">
        <Button data-testid="transfer-submit" disabled={!ready || moving} onClick={onSubmit}>
          {moving ? "Przenoszenie..." : "Przenieś"}
        </Button>
        <Button variant="outline" data-testid="transfer-cancel" onClick={onClose}>
          Anuluj
        </Button>
      </div>
    </div>
  );
}
