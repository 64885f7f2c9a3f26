// Custom mode of the price source dialog: a JSON or CSV address of the user's, its paths or
// columns, the currency, the types it prices, other tickers at the source, and the test.
import { useId, useMemo, useState } from "react";
import { claimedAssetsOf } from "../../core/source";
import { formatMoney } from "../../lib/format/money";
import { formatDatePl } from "../../lib/format/dates";
import { formatSourceError } from "../../market/price-status-texts";
import type { SourceTestResult } from "../../sources/own-source-client";
import type { UsePriceSources } from "../../sources/use-price-sources";
import { Button } from "../../ui";
import {
  DroppedRows,
  ErrorLine,
  FormEnd,
  IntervalField,
  ModeSwitch,
  SelectField,
  TextField,
  TypeCheckboxes,
  usePriceSourceForm,
} from "./fields";
import {
  emptyForm,
  formToSourceInput,
  type DecimalChoice,
  type Delimiter,
  type PriceSourceForm,
  type TickerMapRow,
} from "./form";
import { csvColumnProblem } from "./column-check";
import type { ModeProps } from "./form";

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

const CURRENCY_MODES: readonly {
  mode: PriceSourceForm["currencyMode"];
  label: string;
  testId: string;
}[] = [
  {
    mode: "field",
    label: "Waluta jest w odpowiedzi (każdy wiersz może mieć inną)",
    testId: "price-source-currency-field",
  },
  {
    mode: "fixed",
    label: "Wszystkie ceny są w jednej walucie",
    testId: "price-source-currency-fixed",
  },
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
  save,
  onCancel,
  onSwitchMode,
  onTest,
}: ModeProps & { onTest: UsePriceSources["testSource"] }) {
  const [testTicker, setTestTicker] = useState("");
  const [testResult, setTestResult] = useState<TestSuccess | null>(null);
  const [testError, setTestError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [testing, setTesting] = useState(false);
  const suggestionsId = useId();
  const working = busy || testing;
  const { form, patch, field } = usePriceSourceForm(source, emptyForm, working);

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
  const patchRow = (index: number, changes: Partial<TickerMapRow>) =>
    patch({
      tickerMap: form.tickerMap.map((entry, at) =>
        at === index ? { ...entry, ...changes } : entry,
      ),
    });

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

  const saveForm = async () => {
    setBusy(true);
    setSaveError(null);
    try {
      const input = formToSourceInput(form, storedHeaders);
      const problem =
        source && source.urlTemplate === input.urlTemplate ? csvColumnProblem(input) : null;
      setSaveError(problem ?? (await save(input)));
    } finally {
      setBusy(false);
    }
  };

  const json = form.kind === "json";
  const byField = form.currencyMode === "field";
  return (
    <div className="flex flex-col gap-4" data-testid="custom-source-form">
      {onSwitchMode && (
        <ModeSwitch testId="price-source-sheet-mode" disabled={working} onClick={onSwitchMode}>
          ← Arkusz Kwintara (zalecane)
        </ModeSwitch>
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
          testId="price-source-name"
          placeholder="np. Mój arkusz"
          {...field("name")}
        />
        <SelectField
          label="Rodzaj odpowiedzi"
          testId="price-source-kind"
          options={[
            { value: "csv", label: "CSV" },
            { value: "json", label: "JSON" },
          ]}
          {...field("kind")}
        />
      </div>

      <div className="flex flex-col gap-1">
        <TextField
          label="Adres (https) *"
          testId="price-source-url"
          placeholder="https://…/pub?output=csv"
          hint="Opublikowana karta arkusza Google (CSV) — inne adresy są zablokowane, patrz Prywatność."
          {...field("urlTemplate")}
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
          testId="price-source-api-key"
          hint={
            source && !source.apiKey
              ? "Wpisz klucz — kopia zapasowa bez hasła go nie zawiera."
              : undefined
          }
          {...field("apiKey")}
        />
      )}

      {json ? (
        <div className="grid gap-3 sm:grid-cols-2">
          <TextField label="Ścieżka wierszy *" placeholder="$.prices[*]" {...field("rowsPath")} />
          <TextField label="Ścieżka daty *" placeholder="date" {...field("datePath")} />
          <TextField label="Ścieżka ceny *" placeholder="close" {...field("pricePath")} />
          <TextField label="Ścieżka tickera" {...field("tickerPath")} />
        </div>
      ) : (
        <div className="grid gap-3 sm:grid-cols-2">
          <TextField
            label="Kolumna ceny *"
            testId="price-source-price-column"
            placeholder="Cena"
            {...field("priceColumn")}
          />
          <TextField
            label="Kolumna daty"
            testId="price-source-date-column"
            placeholder="Data"
            {...field("dateColumn")}
          />
          <TextField
            label="Kolumna tickera"
            testId="price-source-ticker-column"
            placeholder="Ticker"
            {...field("tickerColumn")}
          />
          <SelectField label="Separator pól" options={DELIMITER_OPTIONS} {...field("delimiter")} />
        </div>
      )}

      <fieldset className="flex flex-col gap-2 text-sm">
        <legend className="mb-1 font-medium">Waluta cen</legend>
        {CURRENCY_MODES.map(({ mode, label, testId }) => (
          <label key={mode} className="flex items-center gap-2">
            <input
              type="radio"
              name="currency-mode"
              checked={form.currencyMode === mode}
              disabled={working}
              data-testid={testId}
              onChange={() => patch({ currencyMode: mode })}
            />
            {label}
          </label>
        ))}
        {byField ? (
          json ? (
            <TextField label="Ścieżka waluty *" placeholder="currency" {...field("currencyPath")} />
          ) : (
            <TextField
              label="Kolumna waluty *"
              testId="price-source-currency-column"
              placeholder="Waluta"
              {...field("currencyColumn")}
            />
          )
        ) : (
          <div className="grid gap-3 sm:grid-cols-2">
            <TextField
              label="Waluta *"
              testId="price-source-currency"
              placeholder="EUR"
              maxLength={3}
              {...field("currency")}
            />
            <TextField
              label="Mnożnik"
              testId="price-source-factor"
              hint="Zwykle 1. Np. 0,01, gdy ceny są w groszach/pensach (GBX)."
              {...field("factor")}
            />
          </div>
        )}
      </fieldset>

      <SelectField
        label="Separator dziesiętny"
        testId="price-source-decimal-separator"
        options={DECIMAL_OPTIONS}
        {...field("decimalSeparator")}
      />
      <IntervalField {...field("minRefreshMinutes")} />
      <TypeCheckboxes {...field("assetTypes")} sources={sources} editedId={source?.id ?? null} />

      <details className="text-sm" data-testid="price-source-ticker-map">
        <summary className="cursor-pointer font-medium">Inne tickery w źródle</summary>
        <div className="mt-2 flex flex-col gap-2">
          {form.tickerMap.map((row, index) => (
            <div key={index} className="flex flex-wrap items-end gap-2">
              <SelectField
                label="Instrument"
                value={row.ticker}
                options={[...new Set([row.ticker, ...typeTickers])].map((ticker) => ({
                  value: ticker,
                  label: ticker,
                }))}
                disabled={working}
                onChange={(ticker) => patchRow(index, { ticker })}
              />
              <TextField
                label="Ticker w źródle"
                value={row.sourceTicker}
                placeholder="np. AMS:VWCE"
                disabled={working}
                onChange={(sourceTicker) => patchRow(index, { sourceTicker })}
              />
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
        <TextField
          label="Instrument do testu"
          list={`${suggestionsId}-suggestions`}
          value={testTicker}
          placeholder="np. VWCE"
          testId="price-source-test-ticker"
          disabled={working}
          onChange={setTestTicker}
        />
        <datalist id={`${suggestionsId}-suggestions`}>
          {typeTickers.map((ticker) => (
            <option key={ticker} value={ticker} />
          ))}
        </datalist>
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
      <ErrorLine message={testError} testId="price-source-test-error" />

      <FormEnd
        saveError={saveError}
        working={working}
        saveDisabled={working}
        saveLabel="Zapisz"
        onCancel={onCancel}
        onSave={() => void saveForm()}
      />
    </div>
  );
}
