// Quick Add's "market" tab: a listed instrument found by search or typed by hand, with the
// quantity, the purchase date and the price.
import type { RefObject } from "react";
import { UI_TEXTS } from "../lib/texts";
import { localDateString } from "../lib/db";
import { QUICK_ADD_TYPE_LABELS } from "../lib/format/asset-labels";
import {
  Button,
  Combobox,
  Field,
  FieldHint,
  Input,
  Select,
  TabsContent,
  type ComboboxOption,
} from "../ui";
import type { QuickAddDispatch, QuickAddEntry } from "./use-quick-add-entry";

const TEXTS = UI_TEXTS.PL.QUICK_ADD;

export const MANUAL_TICKER_CURRENCIES = ["PLN", "USD", "EUR", "GBP", "GBp", "CHF", "CZK"] as const;

export interface MarketTabProps {
  entry: QuickAddEntry;
  dispatch: QuickAddDispatch;
  busy: boolean;
  databaseOpen: boolean;
  /** The search results for the typed text; none while they are for an older text. */
  options: ComboboxOption[];
  onTickerChange: (text: string) => void;
  offerCopy: boolean;
  offerManualTicker: boolean;
  listingCurrency: string | null;
  priceRef: RefObject<HTMLInputElement | null>;
}

export function MarketTab({
  entry,
  dispatch,
  busy,
  databaseOpen,
  options,
  onTickerChange,
  offerCopy,
  offerManualTicker,
  listingCurrency,
  priceRef,
}: MarketTabProps) {
  const change = (changes: Partial<QuickAddEntry>) => dispatch({ type: "change", changes });
  return (
    <TabsContent value="MARKET" className="flex flex-col gap-3 pt-3">
      <Field label={TEXTS.TICKER_LABEL} htmlFor="quick-add-ticker">
        <Combobox
          id="quick-add-ticker"
          data-testid="quick-add-ticker-input"
          options={options}
          value={entry.ticker}
          onChange={onTickerChange}
          filterOptions={false}
          showCount
          placeholder="Szukaj aktywa (np. AAPL, KGH, EDO0634)..."
          emptyMessage={offerManualTicker ? "" : "Brak wyników"}
          disabled={busy || !databaseOpen}
          autoComplete="off"
        />
        {offerCopy ? (
          <label className="flex items-center gap-2 text-sm">
            <input
              type="checkbox"
              data-testid="copy-classification-checkbox"
              checked={entry.copyClassification}
              disabled={busy}
              onChange={(event) =>
                dispatch({ type: "keep", changes: { copyClassification: event.target.checked } })
              }
            />
            {TEXTS.COPY_CLASSIFICATION}
          </label>
        ) : null}
        {offerManualTicker && !entry.manualTickerOpen ? (
          <Button
            type="button"
            size="sm"
            variant="outline"
            data-testid="manual-ticker-btn"
            disabled={busy}
            onClick={() => dispatch({ type: "keep", changes: { manualTickerOpen: true } })}
          >
            {TEXTS.MANUAL_TICKER_BUTTON}
          </Button>
        ) : null}
        {entry.manualTickerOpen ? (
          <div data-testid="manual-ticker-fields" className="flex flex-col gap-2">
            <FieldHint>{TEXTS.MANUAL_TICKER_HINT}</FieldHint>
            <Field bare label={TEXTS.MANUAL_TICKER_TYPE} htmlFor="quick-add-manual-ticker-type">
              <Select
                id="quick-add-manual-ticker-type"
                data-testid="manual-ticker-type"
                value={entry.manualTickerType}
                disabled={busy}
                onChange={(event) =>
                  dispatch({ type: "keep", changes: { manualTickerType: event.target.value } })
                }
              >
                <option value="">Wybierz typ...</option>
                {Object.entries(QUICK_ADD_TYPE_LABELS).map(([value, label]) => (
                  <option key={value} value={value}>
                    {label}
                  </option>
                ))}
              </Select>
            </Field>
            <Field
              bare
              label={TEXTS.MANUAL_TICKER_CURRENCY}
              htmlFor="quick-add-manual-ticker-currency"
            >
              <Select
                id="quick-add-manual-ticker-currency"
                data-testid="manual-ticker-currency"
                value={entry.manualTickerCurrency}
                disabled={busy}
                onChange={(event) => change({ manualTickerCurrency: event.target.value })}
              >
                <option value="">Wybierz walutę...</option>
                {MANUAL_TICKER_CURRENCIES.map((code) => (
                  <option key={code} value={code}>
                    {code}
                  </option>
                ))}
              </Select>
            </Field>
          </div>
        ) : null}
      </Field>
      <Field label={TEXTS.QUANTITY_LABEL} htmlFor="quick-add-quantity">
        {/* Text, not a number field: the browser would read "," by its own locale. */}
        <Input
          id="quick-add-quantity"
          data-testid="quantity-input"
          type="text"
          inputMode="decimal"
          placeholder="1"
          required
          value={entry.quantity}
          disabled={busy}
          onChange={(event) => change({ quantity: event.target.value })}
        />
      </Field>
      <Field label={TEXTS.PURCHASE_DATE_LABEL} htmlFor="quick-add-date">
        <Input
          id="quick-add-date"
          data-testid="purchase-date-input"
          type="date"
          max={localDateString()}
          required
          value={entry.purchaseDate}
          disabled={busy}
          onChange={(event) => change({ purchaseDate: event.target.value })}
        />
      </Field>
      <Field
        label={
          listingCurrency
            ? TEXTS.PURCHASE_PRICE_LABEL_IN.replace("{currency}", listingCurrency)
            : TEXTS.PURCHASE_PRICE_LABEL
        }
        htmlFor="quick-add-price"
      >
        <Input
          id="quick-add-price"
          ref={priceRef}
          data-testid="purchase-price-input"
          type="text"
          inputMode="decimal"
          value={entry.price}
          disabled={busy}
          onChange={(event) => change({ price: event.target.value })}
        />
        <FieldHint>
          {TEXTS.PURCHASE_PRICE_HINT}
          {listingCurrency === "GBp" ? ` · ${TEXTS.PURCHASE_PRICE_PENCE_NOTE}` : null}
        </FieldHint>
      </Field>
    </TabsContent>
  );
}
