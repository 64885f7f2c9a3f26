// Sheet mode of the price source dialog: one published link gives prices and the catalogue.
// Connecting inspects the sheet first; held instruments switched off in it need a second press.
import { useState } from "react";
import { claimedAssetsOf, sheetCsvUrl, type PriceSourceInput } from "../../core/source";
import {
  CATALOG_COLUMN_LABELS,
  PRICE_COLUMN_LABELS,
  SHEET_ROLE_LABELS,
  SOURCE_NETWORK_ERROR_TEXT,
} from "../../market/price-status-texts";
import type { SheetInspection } from "../../sources/inspect-sheet";
import type { UsePriceSources } from "../../sources/use-price-sources";
import { mergeClasses } from "../../ui";
import {
  DroppedRows,
  ERROR_TEXT,
  ErrorLine,
  FormEnd,
  IntervalField,
  ModeSwitch,
  TextField,
  TypeCheckboxes,
  usePriceSourceForm,
} from "./fields";
import {
  sheetDefaultForm,
  sheetFormState,
  sheetOf,
  sheetSourceInput,
  type SheetFormState,
} from "./form";
import {
  CATALOG_COLUMN_HEADERS,
  PRICE_COLUMN_FIELDS,
  PRICE_COLUMN_HEADERS,
  SHEET_ACTIVE_ROW_LIMIT,
} from "./labels";
import { sheetColumnProblem } from "./column-check";
import type { ModeProps } from "./form";
import type { CatalogField } from "../../core/source";
import { HOSTS, PRICE_SHEET_TEMPLATE_COPY_URL } from "../../lib/hosts";

const INSPECTED_ROLES = ["ceny", "katalog", "historia_mies", "historia_rok"] as const;

function roleStateText(status: Extract<SheetInspection, { ok: true }>["status"]["ceny"]): string {
  switch (status.state) {
    case "found":
      return `znaleziono (zakładka ${status.gid})`;
    case "recognized":
      return "rozpoznane — używane w przyszłej wersji";
    case "missing":
      return "brak w spisie";
    case "error":
      return status.message;
  }
}

const quoted = (names: readonly string[]) => names.map((name) => `„${name}”`).join(", ");

/**
 * How to get a sheet: from the maker's template when the product names one, else built by hand
 * from the layout the reader expects.
 */
export function SheetHelp({ templateUrl }: { templateUrl: string | null }) {
  const catalogOptional = Object.entries(CATALOG_COLUMN_HEADERS)
    .filter(([field]) => field !== "ticker" && field !== "name")
    .map(([, header]) => header);
  return (
    <div data-testid="sheet-source-help" className="flex flex-col gap-2 text-sm">
      <p>Jeden link do Twojej kopii szablonu daje ceny i katalog instrumentów z klasyfikacją.</p>
      <ol className="list-decimal pl-5">
        <li>
          {templateUrl
            ? "Skopiuj szablon do swojego Dysku Google (albo zbuduj arkusz według opisu formatu)."
            : "Zbuduj w Arkuszach Google arkusz według opisu poniżej."}
        </li>
        <li>Plik → Udostępnij → Opublikuj w internecie.</li>
        <li>Wybierz „Cały dokument” i opublikuj.</li>
        <li>Wklej poniżej link, który pokaże Google.</li>
      </ol>
      {templateUrl ? (
        <a
          href={templateUrl}
          target="_blank"
          rel="noopener noreferrer"
          data-testid="sheet-template-copy-link"
          className="w-fit text-primary underline"
        >
          Skopiuj szablon
        </a>
      ) : (
        <div data-testid="sheet-layout-help" className="flex flex-col gap-1 text-muted-foreground">
          <p>
            Każda zakładka ma w komórce A1 znacznik, w wierszu 2 nagłówki kolumn, a od wiersza 3
            dane.
          </p>
          <ul className="list-disc pl-5">
            <li>
              Pierwsza zakładka (spis): znacznik „#kwintar:spis:v1”, kolumny „Rola” i „gid”; w
              wierszu roli „ceny” wpisz gid zakładki z cenami (liczba po „gid=” w adresie zakładki).
              Tak samo możesz wskazać zakładki „katalog”, „historia_mies” i „historia_rok”.
            </li>
            <li>
              {`Ceny: znacznik „#kwintar:ceny:v1”, kolumny ${quoted(PRICE_COLUMN_FIELDS.map((field) => PRICE_COLUMN_HEADERS[field]))}; pusta cena wyłącza wiersz, pusta data oznacza dziś; najwyżej ${SHEET_ACTIVE_ROW_LIMIT} wierszy z ceną.`}
            </li>
            <li>
              {`Katalog (opcjonalnie): znacznik „#kwintar:katalog:v1”, kolumny „${CATALOG_COLUMN_HEADERS.ticker}” i „${CATALOG_COLUMN_HEADERS.name}”, a do klasyfikacji także ${quoted(catalogOptional)}.`}
            </li>
            <li>
              Historia (opcjonalnie): znaczniki „#kwintar:historia_mies:v1” i
              „#kwintar:historia_rok:v1”, kolumny „Ticker”, „Data”, „Cena” oraz opcjonalnie „Min”,
              „Max”, „Waluta”.
            </li>
          </ul>
        </div>
      )}
      <p className="text-muted-foreground">
        Wszystko w opublikowanym dokumencie jest publiczne — nie wpisuj tam swoich pozycji.
      </p>
    </div>
  );
}

function InspectionView({ inspection }: { inspection: Extract<SheetInspection, { ok: true }> }) {
  const prices = inspection.prices;
  const catalog = inspection.catalog;
  return (
    <div
      data-testid="sheet-test-result"
      className="flex flex-col gap-1 rounded-md border p-3 text-sm"
    >
      {INSPECTED_ROLES.map((role) => {
        const status = inspection.status[role];
        return (
          <p
            key={role}
            data-testid={`sheet-role-${role}`}
            className={mergeClasses(status.state === "error" && ERROR_TEXT)}
          >
            {SHEET_ROLE_LABELS[role]}: {roleStateText(status)}
          </p>
        );
      })}
      {prices && (
        <>
          <p>
            Ceny: {prices.rows} wierszy, {prices.tickers} instrumentów
          </p>
          <p data-testid="sheet-active-rows">
            Aktywne wiersze: {prices.active} / {SHEET_ACTIVE_ROW_LIMIT}
          </p>
          {prices.inactiveHeld.length > 0 && (
            <p
              data-testid="sheet-inactive-held"
              className="font-medium text-amber-700 dark:text-amber-400"
            >
              Wyłączone w arkuszu: {prices.inactiveHeld.join(", ")} — ustaw „tak” w kolumnie Aktywny
            </p>
          )}
          {prices.dropped.length > 0 && (
            <DroppedRows
              title="Pominięte wiersze (inne instrumenty działają dalej):"
              rows={prices.dropped}
              testId="sheet-test-dropped"
            />
          )}
        </>
      )}
      {catalog && (
        <>
          <p>Katalog: {catalog.count} instrumentów</p>
          {catalog.warnings.length > 0 && (
            <div data-testid="sheet-test-warnings">
              <p>Uwagi do katalogu (pola zostaną puste):</p>
              <ul className="max-h-32 overflow-y-auto text-muted-foreground">
                {catalog.warnings.map((warning, index) => (
                  <li key={index}>{warning}</li>
                ))}
              </ul>
            </div>
          )}
        </>
      )}
    </div>
  );
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export function SheetSourceForm({
  source,
  sources,
  busy,
  setBusy,
  save,
  onCancel,
  onSwitchMode,
  onInspect,
}: ModeProps & { onInspect: UsePriceSources["inspectSheet"] }) {
  const { form, field } = usePriceSourceForm(source, sheetDefaultForm, busy);
  const [sheet, setSheet] = useState<SheetFormState>(() => sheetFormState(source));
  const [inspection, setInspection] = useState<Extract<SheetInspection, { ok: true }> | null>(null);
  const [testError, setTestError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  // The link and list of switched-off instruments already shown; pressing again with both
  // unchanged connects all the same.
  const [warned, setWarned] = useState<{ link: string; list: string } | null>(null);

  const stored = sheetOf(source);
  const link = sheet.link.trim();

  const buildInput = async (): Promise<PriceSourceInput | null> => {
    if (source && stored && link === sheetCsvUrl(stored.key)) {
      // Nothing is read again, but new column names are checked against the last header seen.
      const problem = sheetColumnProblem(source.urlTemplate, stored, sheet.priceColumns);
      if (problem !== null) {
        setSaveError(problem);
        return null;
      }
      return sheetSourceInput({
        form,
        sheet,
        urlTemplate: source.urlTemplate,
        descriptor: { key: stored.key, roles: stored.roles, version: 1 },
        decimalSeparator: source.mapping.decimalSeparator ?? "",
      });
    }

    const held = claimedAssetsOf({
      assetTypes: form.assetTypes,
      tickerMap: Object.fromEntries(form.tickerMap.map((row) => [row.ticker, row.sourceTicker])),
    }).map((asset) => asset.sourceTicker);
    const result = await onInspect(
      link,
      { prices: sheet.priceColumns, catalog: sheet.catalogColumns },
      held,
    );
    if (!result.ok) {
      setInspection(null);
      setTestError(result.kind === "network" ? SOURCE_NETWORK_ERROR_TEXT : result.message);
      return null;
    }
    setInspection(result);
    const prices = result.prices;
    const pricesGid = result.roles.ceny;
    if (!prices || pricesGid === undefined) {
      const ceny = result.status.ceny;
      setSaveError(
        ceny.state === "error" ? ceny.message : "Spis arkusza nie wskazuje zakładki ceny",
      );
      return null;
    }
    if (prices.inactiveHeld.length > 0) {
      const list = prices.inactiveHeld.join("\n");
      if (warned?.link !== link || warned.list !== list) {
        setWarned({ link, list });
        return null;
      }
    }
    const separator =
      prices.decimalSeparator ?? (stored ? source?.mapping.decimalSeparator : undefined);
    if (!separator) {
      setSaveError("Nie da się ustalić separatora dziesiętnego — dodaj ceny do zakładki ceny");
      return null;
    }
    return sheetSourceInput({
      form,
      sheet,
      urlTemplate: sheetCsvUrl(result.key, pricesGid),
      descriptor: { key: result.key, roles: result.roles, version: 1 },
      decimalSeparator: separator,
      activeRows: prices.active,
    });
  };

  const connect = async () => {
    setBusy(true);
    setTestError(null);
    setSaveError(null);
    try {
      const input = await buildInput();
      if (!input) return;
      setSaveError(await save(input));
    } catch (error) {
      setSaveError(messageOf(error) || "Błąd zapisu");
    } finally {
      setBusy(false);
    }
  };

  const saveLabel = busy
    ? "Łączę…"
    : warned !== null && warned.link === link
      ? "Połącz mimo to"
      : source
        ? "Zapisz"
        : "Połącz";

  return (
    <div className="flex flex-col gap-4" data-testid="sheet-source-form">
      <SheetHelp templateUrl={PRICE_SHEET_TEMPLATE_COPY_URL} />

      <TextField
        label="Link do opublikowanego arkusza"
        value={sheet.link}
        testId="sheet-link-input"
        placeholder={`https://${HOSTS.sheetsDocumentHost}/spreadsheets/d/e/…/pubhtml`}
        disabled={busy}
        onChange={(value) => setSheet((previous) => ({ ...previous, link: value }))}
      />

      <TypeCheckboxes {...field("assetTypes")} sources={sources} editedId={source?.id ?? null} />

      {inspection && <InspectionView inspection={inspection} />}
      <ErrorLine message={testError} testId="price-source-test-error" />

      <details data-testid="sheet-advanced" className="flex flex-col gap-3 text-sm">
        <summary className="cursor-pointer font-medium">Zaawansowane</summary>
        <div className="mt-3 flex flex-col gap-3">
          <TextField label="Nazwa" testId="price-source-name" {...field("name")} />
          <IntervalField {...field("minRefreshMinutes")} />
          <div data-testid="sheet-columns" className="flex flex-col gap-2">
            <p className="font-medium">Nazwy kolumn</p>
            <p className="text-muted-foreground">
              Zmień tylko, jeśli nagłówki w Twoim arkuszu są inne niż w szablonie.
            </p>
            <div className="grid gap-2 sm:grid-cols-2">
              {PRICE_COLUMN_FIELDS.map((field) => (
                <TextField
                  key={`price-${field}`}
                  label={`Ceny: ${PRICE_COLUMN_LABELS[field]}`}
                  value={sheet.priceColumns[field]}
                  testId={`sheet-price-column-${field}`}
                  disabled={busy}
                  onChange={(value) =>
                    setSheet((previous) => ({
                      ...previous,
                      priceColumns: { ...previous.priceColumns, [field]: value },
                    }))
                  }
                />
              ))}
              {(Object.keys(CATALOG_COLUMN_LABELS) as CatalogField[]).map((field) => (
                <TextField
                  key={`catalog-${field}`}
                  label={`Katalog: ${CATALOG_COLUMN_LABELS[field]}`}
                  value={sheet.catalogColumns[field]}
                  testId={`sheet-catalog-column-${field}`}
                  disabled={busy}
                  onChange={(value) =>
                    setSheet((previous) => ({
                      ...previous,
                      catalogColumns: { ...previous.catalogColumns, [field]: value },
                    }))
                  }
                />
              ))}
            </div>
          </div>
        </div>
      </details>

      {onSwitchMode && (
        <ModeSwitch testId="price-source-custom-mode" disabled={busy} onClick={onSwitchMode}>
          Masz inne źródło? Własny adres (JSON lub CSV)
        </ModeSwitch>
      )}

      <FormEnd
        saveError={saveError}
        working={busy}
        saveDisabled={busy || link === ""}
        saveLabel={saveLabel}
        onCancel={onCancel}
        onSave={() => void connect()}
      />
    </div>
  );
}
