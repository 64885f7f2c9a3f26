// The Asset Hub's "Ustawienia" tab: identity, valuation, analytic parameters, the dividend per
// share and the management mode, then whatever the dialog puts under them (the quick operations).
import type { ReactNode, RefObject } from "react";
import type { AssetHubDetails, SubPortfolio } from "../core";
import { SubPortfolioSelect } from "../lib/accounts";
import { localDateString } from "../lib/db";
import { formatDatePl } from "../lib/format/dates";
import { Button, Field, FieldError, FieldHint, Input, Select, TabsContent } from "../ui";
import {
  ASSET_CLASS_LABELS,
  CURRENCY_OPTIONS,
  MARKET_TYPE_LABELS,
  QUICK_ADD_TYPE_LABELS,
  REGION_LABELS,
  SECTOR_SUGGESTIONS,
} from "./labels";
import type { AssetSettings, SettingsForm } from "./use-asset-settings";

export interface SettingsTabProps {
  details: AssetHubDetails;
  form: SettingsForm;
  settings: AssetSettings;
  subPortfolios: SubPortfolio[];
  valueInput: RefObject<HTMLInputElement | null>;
  onSave: () => void;
  children: ReactNode;
}

export function SettingsTab({
  details,
  form,
  settings,
  subPortfolios,
  valueInput,
  onSave,
  children,
}: SettingsTabProps) {
  const { set, busy, error, dpsError, catalogMatch, valueMalformed, needsSubPortfolio } = settings;
  const olderThanLatest =
    details.latestManualClose !== null && form.priceDate < details.latestManualClose.date;

  const dimensionSelect = (
    key: "region" | "assetClass" | "marketType",
    label: string,
    labels: Record<string, string>,
    testId: string,
  ) => (
    <Field label={label} htmlFor={testId}>
      <Select
        id={testId}
        data-testid={testId}
        value={form[key]}
        onChange={(e) => set({ [key]: e.target.value })}
      >
        <option value="">Nie określono</option>
        {Object.entries(labels).map(([code, text]) => (
          <option key={code} value={code}>
            {text}
          </option>
        ))}
        {form[key] && !(form[key] in labels) ? (
          <option value={form[key]}>{form[key]}</option>
        ) : null}
      </Select>
    </Field>
  );

  return (
    <TabsContent value="settings" className="flex flex-col gap-4">
      {details.identityEditable ? (
        <div data-testid="asset-identity-fields" className="grid gap-2 sm:grid-cols-2">
          <Field label="Ticker" htmlFor="edit-ticker-input">
            <Input
              id="edit-ticker-input"
              data-testid="edit-ticker-input"
              value={form.ticker}
              onChange={(e) => set({ ticker: e.target.value, copyFromCatalog: false })}
            />
          </Field>
          <Field label="Typ" htmlFor="edit-type-select">
            <Select
              id="edit-type-select"
              data-testid="edit-type-select"
              value={form.type}
              onChange={(e) => set({ type: e.target.value })}
            >
              {Object.entries(QUICK_ADD_TYPE_LABELS).map(([code, text]) => (
                <option key={code} value={code}>
                  {text}
                </option>
              ))}
            </Select>
          </Field>
          <p data-testid="edit-currency-readonly" className="text-sm text-muted-foreground">
            Waluta notowania: {details.listingCurrency} (nie zmienia się)
          </p>
          {catalogMatch ? (
            <label className="flex items-center gap-2 text-sm">
              <input
                type="checkbox"
                data-testid="copy-catalog-classification"
                checked={form.copyFromCatalog}
                onChange={(e) => set({ copyFromCatalog: e.target.checked })}
              />
              Skopiuj nazwę i klasyfikację z katalogu
            </label>
          ) : null}
        </div>
      ) : null}

      <Field
        label={`Nowa wartość (${details.valuationCurrency}) — opcjonalne`}
        htmlFor="update-valuation-price-input"
      >
        <Input
          id="update-valuation-price-input"
          data-testid="update-valuation-price-input"
          inputMode="decimal"
          placeholder="np. 650000"
          ref={valueInput}
          disabled={!details.manualValuation}
          value={form.newValue}
          onChange={(e) => set({ newValue: e.target.value })}
        />
        {details.manualValuation ? (
          <Field bare label="Data ceny" htmlFor="update-valuation-price-date-input">
            <Input
              id="update-valuation-price-date-input"
              type="date"
              max={localDateString()}
              data-testid="update-valuation-price-date-input"
              value={form.priceDate}
              onChange={(e) => set({ priceDate: e.target.value })}
            />
            {olderThanLatest && details.latestManualClose ? (
              <p data-testid="update-valuation-price-date-hint" className="text-xs">
                Starsza niż ostatnia cena (z {formatDatePl(details.latestManualClose.date)}) — nie
                zmieni bieżącej wyceny.
              </p>
            ) : null}
          </Field>
        ) : (
          <FieldHint>Cena pobierana automatycznie przez MarketDataService.</FieldHint>
        )}
        <FieldError message={error} data-testid="update-valuation-error" />
      </Field>

      <fieldset className="grid gap-2 sm:grid-cols-2">
        <legend className="font-medium">Parametry analityczne</legend>
        {dimensionSelect("region", "Region", REGION_LABELS, "edit-dim-region-select")}
        {dimensionSelect(
          "assetClass",
          "Klasa aktywów",
          ASSET_CLASS_LABELS,
          "edit-dim-asset-class-select",
        )}
        {dimensionSelect(
          "marketType",
          "Typ rynku",
          MARKET_TYPE_LABELS,
          "edit-dim-market-type-select",
        )}
        <Field label="Temat" htmlFor="edit-dim-sector-input">
          <Input
            id="edit-dim-sector-input"
            data-testid="edit-dim-sector-input"
            list="asset-hub-sectors"
            placeholder="Nie określono"
            value={form.sector}
            onChange={(e) => set({ sector: e.target.value })}
          />
          <datalist id="asset-hub-sectors">
            {SECTOR_SUGGESTIONS.map((s) => (
              <option key={s} value={s} />
            ))}
          </datalist>
        </Field>
        <Field label="Waluta ekspozycji" htmlFor="edit-dim-currency-select">
          <Select
            id="edit-dim-currency-select"
            data-testid="edit-dim-currency-select"
            value={form.currency}
            onChange={(e) => set({ currency: e.target.value })}
          >
            <option value="">Nie określono</option>
            {CURRENCY_OPTIONS.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
            {form.currency &&
            form.currency !== "MIXED" &&
            !CURRENCY_OPTIONS.includes(form.currency) ? (
              <option value={form.currency}>{form.currency}</option>
            ) : null}
            <option value="MIXED">Mieszana</option>
          </Select>
        </Field>
      </fieldset>

      <Field
        label={`Dywidenda roczna na akcję (ręcznie, ${details.listingCurrency}) — opcjonalne`}
        htmlFor="asset-dividend-per-share-input"
      >
        <Input
          id="asset-dividend-per-share-input"
          data-testid="asset-dividend-per-share-input"
          inputMode="decimal"
          placeholder="puste = z historii wypłat"
          value={form.dividendPerShare}
          onChange={(e) => set({ dividendPerShare: e.target.value })}
        />
        <FieldError alert={false} message={dpsError} data-testid="asset-dividend-per-share-error" />
      </Field>

      <div className="flex flex-col gap-2">
        <p className="font-medium">Zarządzanie Portfelem</p>
        <div data-testid="management-mode-toggle" className="flex gap-2">
          <Button
            type="button"
            size="sm"
            variant={form.mode === "GLOBAL" ? "default" : "outline"}
            data-testid="mode-global-btn"
            onClick={() => set({ mode: "GLOBAL" })}
          >
            Globalny
          </Button>
          <Button
            type="button"
            size="sm"
            variant={form.mode === "GRANULAR" ? "default" : "outline"}
            data-testid="mode-granular-btn"
            onClick={() => set({ mode: "GRANULAR" })}
          >
            Granularny
          </Button>
        </div>
        <p data-testid="management-mode-info" className="text-xs text-muted-foreground">
          {form.mode === "GLOBAL"
            ? "Wszystkie transakcje dziedziczą portfel aktywa. Pole portfela w formularzach jest zablokowane."
            : "Każda transakcja może trafić do innego portfela. Pole portfela jest wymagane przy dodawaniu."}
        </p>
        {form.mode === "GLOBAL" ? (
          <Field bare label="Portfel aktywa" htmlFor="asset-global-portfolio-select">
            <SubPortfolioSelect
              id="asset-global-portfolio-select"
              data-testid="asset-global-portfolio-select"
              subPortfolios={subPortfolios}
              emptyLabel="Wybierz sub-portfel"
              value={form.subPortfolioId}
              onValueChange={(subPortfolioId) => set({ subPortfolioId })}
            />
          </Field>
        ) : null}
      </div>

      <Button
        type="button"
        data-testid="update-valuation-submit"
        disabled={busy || valueMalformed || needsSubPortfolio}
        onClick={onSave}
      >
        {busy ? "Zapisywanie..." : "Zapisz ustawienia"}
      </Button>

      {children}
    </TabsContent>
  );
}
