// Custom mode of the price source dialog: a JSON or CSV address of the user's, its paths or
// columns, the currency, the types it prices, other tickers at the source, and the test.
import { useId, useMemo, useState } from "react";
import { claimedAssetsOf } from "../../core/sources";
import { formatMoney } from "../../lib/format/money";
import { formatDatePl } from "../../lib/format/dates";
import { formatSourceError } from "../../market/price-status-texts";
import type { SourceTestResult } from "../../sources/own-source-client";
import type { UsePriceSources } from "../../sources/use-price-sources";
import { Button, DialogFooter, Input, Label, Select } from "../../ui";
import {
  DroppedRows,
  ERROR_TEXT,
  IntervalField,
  SelectField,
  TextField,
  TypeCheckboxes,
} from "./fields";
import {
  emptyForm,
  formFromSource,
  formToSourceInput,
  type DecimalChoice,
  type Delimiter,
  type PriceSourceForm,
} from "./form";
import { csvColumnProblem } from "./column-check";
import { TERMS_NOTE, type ModeProps } from "./PriceSourceDialog";

const PLACEHOLDERS = ["{TICKER}", "{FROM}", "{TO}", "{KEY}"] as const;

const DELIMITER_OPTIONS: readonly { value: Delimiter; label: string }[] = [
  { value: "auto", label: "Automatycznie" },
  { value: ",", label: "," },
  { value: ";", label: ";" },
  { value: "\t", label: "Tabulator" },
];

const DECIMAL_OPTIONS: readonly { value: DecimalChoice; label: string }[] = [
  { value: "", label: "(wykryj przy teście)" },
  { value: ",", label: "przecinek (44,21)" },
  { value: ".", label: "kropka (44.21)" },
];

type TestSuccess = Extract<SourceTestResult, { rows: number }>;

function isSuccess(result: SourceTestResult): result is TestSuccess {
  return typeof (result as { rows?: unknown }).rows === "number";
}

const usesKey = (text: string) => text.includes("{KEY}");

export function CustomSourceForm({
  source,
  sources,
  busy,
  setBusy,
  onSave,
  onSaved,
  onCancel,
  onSwitchMode,
  onTest,
}: ModeProps & { onTest: UsePriceSources["testSource"] }) {
  const [form, setForm] = useState<PriceSourceForm>(() =>
    source ? formFromSource(source) : emptyForm(),
  );
  const [testTicker, setTestTicker] = useState("");
  const [testResult, setTestResult] = useState<TestSuccess | null>(null);
  const [testError, setTestError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [testing, setTesting] = useState(false);
  const suggestionsId = useId();
  const working = busy || testing;

  const patch = (changes: Partial<PriceSourceForm>) =>
    setForm((previous) => ({ ...previous, ...changes }));
  const storedHeaders = source?.headers ?? null;
  const needsKey =
    usesKey(form.urlTemplate) || Object.values(storedHeaders ?? {}).some((value) => usesKey(value));

  // The tickers of the assets of the chosen types: the instruments a ticker map row may name.
  const typeTickers = useMemo(
    () =>
      claimedAssetsOf({ assetTypes: form.assetTypes, tickerMap: {} }).map((asset) => asset.ticker),
    [form.assetTypes],
  );
  const mappedTickers = new Set(form.tickerMap.map((row) => row.ticker));
  const firstUnmapped = typeTickers.find((ticker) => !mappedTickers.has(ticker));

  const sourceTickerOf = (ticker: string) => {
    const row = form.tickerMap.find((entry) => entry.ticker === ticker);
    return row && row.sourceTicker.trim() !== "" ? row.sourceTicker.trim() : ticker;
  };

  const runTest = async () => {
    setTesting(true);
    setTestError(null);
    setTestResult(null);
    try {
      const ticker = testTicker.trim();
      const result = await onTest(formToSourceInput(form, storedHeaders), sourceTickerOf(ticker));
      if (isSuccess(result)) {
        setTestResult(result);
        if (result.detectedSeparator && form.decimalSeparator === "") {
          patch({ decimalSeparator: result.detectedSeparator });
        }
      } else {
        setTestError(formatSourceError(result));
      }
    } finally {
      setTesting(false);
    }
  };

  const save = async () => {
    setBusy(true);
    setSaveError(null);
    try {
      const input = formToSourceInput(form, storedHeaders);
      const problem =
        source && source.urlTemplate === input.urlTemplate ? csvColumnProblem(input) : null;
      if (problem !== null) {
        setSaveError(problem);
        return;
      }
      const saved = await onSave(input, source?.id);
      if (saved.success) onSaved(saved);
      else setSaveError(saved.error || "Błąd zapisu");
    } finally {
      setBusy(false);
    }
  };

  const json = form.kind === "json";
  const byField = form.currencyMode === "field";
  return (
    <div className="flex flex-col gap-4" data-testid="custom-source-form">
      {onSwitchMode && (
        <Button
          variant="link"
          className="w-fit px-0"
          data-testid="price-source-sheet-mode"
          disabled={working}
          onClick={onSwitchMode}
        >
          ← Arkusz Kwintara (zalecane)
        </Button>
      )}
      <div data-testid="price-source-help" className="flex flex-col gap-2 text-sm">
        <p>
          Podaj adres, który zwraca daty i ceny, wskaż kolumny (CSV) lub ścieżki (JSON) i zaznacz
          typy instrumentów. Na końcu sprawdź przyciskiem „Testuj”.
        </p>
        <details>
          <summary className="cursor-pointer font-medium">Jak to wypełnić?</summary>
          <div className="mt-2 flex flex-col gap-2 text-muted-foreground">
            <p>
              <strong>Arkusz Google:</strong> Plik → Udostępnij → Opublikuj w internecie → wybierz
              kartę i CSV. Wklej adres, a w polach podaj nazwy kolumn z nagłówka (np. Ticker, Data,
              Cena). Adres bez {"{TICKER}"} pobiera cały arkusz.
            </p>
            <p>
              <strong>Waluta:</strong> jeśli odpowiedź ma kolumnę/pole z walutą, użyj go; jeśli
              wszystko jest w jednej walucie, wpisz ją (mnożnik tylko wtedy).
            </p>
            <p>
              <strong>Inny ticker w źródle:</strong> gdy źródło nazywa instrument inaczej niż Ty
              (np. AMS:VWCE), dodaj go w „Inne tickery w źródle”.
            </p>
          </div>
        </details>
      </div>

      <div className="grid gap-3 sm:grid-cols-2">
        <TextField
          label="Nazwa *"
          value={form.name}
          testId="price-source-name"
          placeholder="np. Mój arkusz"
          disabled={working}
          onChange={(name) => patch({ name })}
        />
        <SelectField
          label="Rodzaj odpowiedzi"
          value={form.kind}
          testId="price-source-kind"
          disabled={working}
          options={[
            { value: "csv", label: "CSV" },
            { value: "json", label: "JSON" },
          ]}
          onChange={(kind) => patch({ kind })}
        />
      </div>

      <div className="flex flex-col gap-1">
        <TextField
          label="Adres (https) *"
          value={form.urlTemplate}
          testId="price-source-url"
          placeholder="https://…/pub?output=csv"
          hint="Opublikowana karta arkusza Google (CSV) — inne adresy są zablokowane, patrz Prywatność."
          disabled={working}
          onChange={(urlTemplate) => patch({ urlTemplate })}
        />
        <div className="flex flex-wrap gap-1">
          {PLACEHOLDERS.map((placeholder) => (
            <Button
              key={placeholder}
              variant="outline"
              size="xs"
              disabled={working}
              onClick={() => patch({ urlTemplate: form.urlTemplate + placeholder })}
            >
              {placeholder}
            </Button>
          ))}
        </div>
      </div>
      <p data-testid="price-source-privacy-help" className="text-xs text-muted-foreground">
        Adres bez {"{TICKER}"} pobiera cały arkusz — źródło nie wie, co masz. Adres z {"{TICKER}"}{" "}
        pyta o każdy Twój instrument osobno — źródło widzi, które instrumenty posiadasz.
      </p>

      {needsKey && (
        <TextField
          label="Klucz API *"
          type="password"
          autoComplete="off"
          value={form.apiKey}
          testId="price-source-api-key"
          disabled={working}
          hint={
            source && !source.apiKey
              ? "Wpisz klucz — kopia zapasowa bez hasła go nie zawiera."
              : undefined
          }
          onChange={(apiKey) => patch({ apiKey })}
        />
      )}

      {json ? (
        <div className="grid gap-3 sm:grid-cols-2">
          <TextField
            label="Ścieżka wierszy *"
            value={form.rowsPath}
            placeholder="$.prices[*]"
            disabled={working}
            onChange={(rowsPath) => patch({ rowsPath })}
          />
          <TextField
            label="Ścieżka daty *"
            value={form.datePath}
            placeholder="date"
            disabled={working}
            onChange={(datePath) => patch({ datePath })}
          />
          <TextField
            label="Ścieżka ceny *"
            value={form.pricePath}
            placeholder="close"
            disabled={working}
            onChange={(pricePath) => patch({ pricePath })}
          />
          <TextField
            label="Ścieżka tickera"
            value={form.tickerPath}
            disabled={working}
            onChange={(tickerPath) => patch({ tickerPath })}
          />
        </div>
      ) : (
        <div className="grid gap-3 sm:grid-cols-2">
          <TextField
            label="Kolumna ceny *"
            value={form.priceColumn}
            testId="price-source-price-column"
            placeholder="Cena"
            disabled={working}
            onChange={(priceColumn) => patch({ priceColumn })}
          />
          <TextField
            label="Kolumna daty"
            value={form.dateColumn}
            testId="price-source-date-column"
            placeholder="Data"
            disabled={working}
            onChange={(dateColumn) => patch({ dateColumn })}
          />
          <TextField
            label="Kolumna tickera"
            value={form.tickerColumn}
            testId="price-source-ticker-column"
            placeholder="Ticker"
            disabled={working}
            onChange={(tickerColumn) => patch({ tickerColumn })}
          />
          <SelectField
            label="Separator pól"
            value={form.delimiter}
            options={DELIMITER_OPTIONS}
            disabled={working}
            onChange={(delimiter) => patch({ delimiter })}
          />
        </div>
      )}

      <fieldset className="flex flex-col gap-2 text-sm">
        <legend className="mb-1 font-medium">Waluta cen</legend>
        <label className="flex items-center gap-2">
          <input
            type="radio"
            name="currency-mode"
            checked={byField}
            disabled={working}
            data-testid="price-source-currency-field"
            onChange={() => patch({ currencyMode: "field" })}
          />
          Waluta jest w odpowiedzi (każdy wiersz może mieć inną)
        </label>
        <label className="flex items-center gap-2">
          <input
            type="radio"
            name="currency-mode"
            checked={!byField}
            disabled={working}
            data-testid="price-source-currency-fixed"
            onChange={() => patch({ currencyMode: "fixed" })}
          />
          Wszystkie ceny są w jednej walucie
        </label>
        {byField ? (
          json ? (
            <TextField
              label="Ścieżka waluty *"
              value={form.currencyPath}
              placeholder="currency"
              disabled={working}
              onChange={(currencyPath) => patch({ currencyPath })}
            />
          ) : (
            <TextField
              label="Kolumna waluty *"
              value={form.currencyColumn}
              testId="price-source-currency-column"
              placeholder="Waluta"
              disabled={working}
              onChange={(currencyColumn) => patch({ currencyColumn })}
            />
          )
        ) : (
          <div className="grid gap-3 sm:grid-cols-2">
            <TextField
              label="Waluta *"
              value={form.currency}
              testId="price-source-currency"
              placeholder="EUR"
              maxLength={3}
              disabled={working}
              onChange={(currency) => patch({ currency })}
            />
            <TextField
              label="Mnożnik"
              value={form.factor}
              testId="price-source-factor"
              hint="Zwykle 1. Np. 0,01, gdy ceny są w groszach/pensach (GBX)."
              disabled={working}
              onChange={(factor) => patch({ factor })}
            />
          </div>
        )}
      </fieldset>

      <SelectField
        label="Separator dziesiętny"
        value={form.decimalSeparator}
        testId="price-source-decimal-separator"
        options={DECIMAL_OPTIONS}
        disabled={working}
        onChange={(decimalSeparator) => patch({ decimalSeparator })}
      />
      <IntervalField
        value={form.minRefreshMinutes}
        disabled={working}
        onChange={(minRefreshMinutes) => patch({ minRefreshMinutes })}
      />
      <TypeCheckboxes
        value={form.assetTypes}
        onChange={(assetTypes) => patch({ assetTypes })}
        sources={sources}
        editedId={source?.id ?? null}
        disabled={working}
      />

      <details className="text-sm" data-testid="price-source-ticker-map">
        <summary className="cursor-pointer font-medium">Inne tickery w źródle</summary>
        <div className="mt-2 flex flex-col gap-2">
          {form.tickerMap.map((row, index) => (
            <div key={index} className="flex flex-wrap items-end gap-2">
              <div className="flex flex-col gap-1">
                <Label htmlFor={`${suggestionsId}-instrument-${index}`}>Instrument</Label>
                <Select
                  id={`${suggestionsId}-instrument-${index}`}
                  value={row.ticker}
                  disabled={working}
                  onChange={(event) =>
                    patch({
                      tickerMap: form.tickerMap.map((entry, at) =>
                        at === index ? { ...entry, ticker: event.target.value } : entry,
                      ),
                    })
                  }
                >
                  {[...new Set([row.ticker, ...typeTickers])].map((ticker) => (
                    <option key={ticker} value={ticker}>
                      {ticker}
                    </option>
                  ))}
                </Select>
              </div>
              <div className="flex flex-col gap-1">
                <Label htmlFor={`${suggestionsId}-source-${index}`}>Ticker w źródle</Label>
                <Input
                  id={`${suggestionsId}-source-${index}`}
                  value={row.sourceTicker}
                  placeholder="np. AMS:VWCE"
                  disabled={working}
                  onChange={(event) =>
                    patch({
                      tickerMap: form.tickerMap.map((entry, at) =>
                        at === index ? { ...entry, sourceTicker: event.target.value } : entry,
                      ),
                    })
                  }
                />
              </div>
              <Button
                variant="ghost"
                size="sm"
                disabled={working}
                onClick={() => patch({ tickerMap: form.tickerMap.filter((_, at) => at !== index) })}
              >
                Usuń wiersz
              </Button>
            </div>
          ))}
          <Button
            variant="outline"
            size="sm"
            className="w-fit"
            disabled={working || firstUnmapped === undefined}
            onClick={() =>
              firstUnmapped !== undefined &&
              patch({ tickerMap: [...form.tickerMap, { ticker: firstUnmapped, sourceTicker: "" }] })
            }
          >
            Dodaj ticker
          </Button>
          {typeTickers.length === 0 && (
            <p className="text-muted-foreground">
              Zaznacz typ, do którego należą Twoje instrumenty.
            </p>
          )}
        </div>
      </details>

      <div className="flex flex-wrap items-end gap-2">
        <div className="flex flex-col gap-1">
          <Label htmlFor={`${suggestionsId}-test`}>Instrument do testu</Label>
          <Input
            id={`${suggestionsId}-test`}
            list={`${suggestionsId}-suggestions`}
            value={testTicker}
            placeholder="np. VWCE"
            data-testid="price-source-test-ticker"
            disabled={working}
            onChange={(event) => setTestTicker(event.target.value)}
          />
          <datalist id={`${suggestionsId}-suggestions`}>
            {typeTickers.map((ticker) => (
              <option key={ticker} value={ticker} />
            ))}
          </datalist>
        </div>
        <Button
          variant="outline"
          data-testid="test-price-source-btn"
          disabled={working || testTicker.trim() === ""}
          onClick={() => void runTest()}
        >
          {testing ? "Testuję…" : "Testuj"}
        </Button>
      </div>
      {testResult && (
        <div data-testid="price-source-test-result" className="flex flex-col gap-0.5 text-sm">
          <p>Wierszy: {testResult.rows}</p>
          <p>Pierwsza data: {formatDatePl(testResult.first)}</p>
          <p>Najnowsza data: {formatDatePl(testResult.newest)}</p>
          <p>
            Najnowsza cena:{" "}
            {formatMoney(testResult.newestPrice.amount, testResult.newestPrice.currency)}
          </p>
          {testResult.detectedSeparator && (
            <p data-testid="price-source-detected-separator">
              Wykryto separator dziesiętny:{" "}
              {testResult.detectedSeparator === "," ? "przecinek" : "kropka"}
            </p>
          )}
          {testResult.dropped && testResult.dropped.length > 0 && (
            <DroppedRows
              title="Pominięte wiersze (inne instrumenty działają dalej):"
              rows={testResult.dropped}
              testId="price-source-test-dropped"
            />
          )}
        </div>
      )}
      {testError !== null && (
        <p data-testid="price-source-test-error" className={ERROR_TEXT}>
          {testError}
        </p>
      )}

      {saveError !== null && (
        <p data-testid="price-source-save-error" className={ERROR_TEXT}>
          {saveError}
        </p>
      )}
      <p className="text-xs text-muted-foreground">{TERMS_NOTE}</p>
      <DialogFooter>
        <Button variant="outline" disabled={working} onClick={onCancel}>
          Anuluj
        </Button>
        <Button data-testid="save-price-source-btn" disabled={working} onClick={() => void save()}>
          Zapisz
        </Button>
      </DialogFooter>
    </div>
  );
}
