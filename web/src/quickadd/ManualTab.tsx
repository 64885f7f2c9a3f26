// Quick Add's "manual" tab: a manually valued asset or liability with its value and currency.
import { UI_TEXTS } from "../lib/texts";
import { Field, FieldHint, Input, Select, TabsContent } from "../ui";
import type { QuickAddDispatch, QuickAddEntry } from "./use-quick-add-entry";

const TEXTS = UI_TEXTS.PL.QUICK_ADD;

export const MANUAL_ASSET_TYPES = ["REAL_ESTATE", "COMMODITY", "CASH", "LIABILITY"] as const;
export const MANUAL_ENTRY_CURRENCIES = ["PLN", "USD", "EUR", "GBP", "CHF", "CZK"] as const;

const MANUAL_TYPE_LABELS: Readonly<Record<string, string>> = {
  REAL_ESTATE: TEXTS.ASSET_TYPE_REAL_ESTATE,
  COMMODITY: TEXTS.ASSET_TYPE_COMMODITY,
  CASH: TEXTS.ASSET_TYPE_CASH,
  LIABILITY: TEXTS.ASSET_TYPE_LIABILITY,
};

export interface ManualTabProps {
  entry: QuickAddEntry;
  dispatch: QuickAddDispatch;
  busy: boolean;
}

export function ManualTab({ entry, dispatch, busy }: ManualTabProps) {
  const change = (changes: Partial<QuickAddEntry>) => dispatch({ type: "change", changes });
  const isLiability = entry.mode === "MANUAL" && entry.manualType === "LIABILITY";
  return (
    <TabsContent value="MANUAL" className="flex flex-col gap-3 pt-3">
      <Field label={TEXTS.MANUAL_NAME_LABEL} htmlFor="quick-add-manual-name">
        <Input
          id="quick-add-manual-name"
          data-testid="manual-name-input"
          placeholder={TEXTS.MANUAL_NAME_PLACEHOLDER}
          value={entry.manualName}
          disabled={busy}
          onChange={(event) =>
            dispatch({ type: "keep", changes: { manualName: event.target.value } })
          }
        />
      </Field>
      <Field label={TEXTS.MANUAL_TYPE_LABEL} htmlFor="quick-add-manual-type">
        <Select
          id="quick-add-manual-type"
          data-testid="manual-asset-type-select"
          value={entry.manualType}
          disabled={busy}
          onChange={(event) => change({ manualType: event.target.value })}
        >
          <option value="">Wybierz kategorię...</option>
          {MANUAL_ASSET_TYPES.map((type) => (
            <option key={type} value={type}>
              {MANUAL_TYPE_LABELS[type]}
            </option>
          ))}
        </Select>
      </Field>
      <Field label={TEXTS.MANUAL_PRICE_LABEL} htmlFor="quick-add-manual-value">
        <Input
          id="quick-add-manual-value"
          data-testid="manual-price-input"
          type="text"
          inputMode="decimal"
          placeholder={TEXTS.MANUAL_PRICE_PLACEHOLDER}
          value={entry.manualValue}
          disabled={busy}
          onChange={(event) => change({ manualValue: event.target.value })}
        />
        {isLiability ? (
          <FieldHint>
            Podaj saldo zadłużenia jako liczbę dodatnią (np. 120000). Wartość zostanie automatycznie
            odjęta od majątku netto.
          </FieldHint>
        ) : null}
      </Field>
      <Field label={TEXTS.MANUAL_CURRENCY_LABEL} htmlFor="quick-add-manual-currency">
        <Select
          id="quick-add-manual-currency"
          data-testid="manual-currency-select"
          value={entry.manualCurrency}
          disabled={busy}
          onChange={(event) => change({ manualCurrency: event.target.value })}
        >
          {MANUAL_ENTRY_CURRENCIES.map((code) => (
            <option key={code} value={code}>
              {code}
            </option>
          ))}
        </Select>
      </Field>
    </TabsContent>
  );
}
