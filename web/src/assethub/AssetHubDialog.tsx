// The per-asset dialog: settings with the quick operations, the transaction history and the
// holdings per account. Every rule about what is written is the core's; this holds the forms.
import { useCallback, useMemo, useRef, useState } from "react";
import {
  assetHubDetails,
  assetHubHistory,
  saveAssetSettings,
  type AssetHubDetails,
  type HistoryRow,
  type ManagementMode,
} from "../core";
import { searchCatalogEntries, type CatalogEntry } from "../core/source";
import { SubPortfolioSelect, useAccounts, useSubPortfolios } from "../lib/accounts";
import { localDateString, mutateDatabase } from "../lib/db";
import { formatDatePl } from "../lib/format/dates";
import { useNetWorth } from "../networth";
import {
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  Select,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
} from "../ui";
import { messageOf } from "./fx";
import { HistoryTab } from "./HistoryTab";
import { InventoryTab } from "./InventoryTab";
import {
  ASSET_CLASS_LABELS,
  CURRENCY_OPTIONS,
  MARKET_TYPE_LABELS,
  QUICK_ADD_TYPE_LABELS,
  REGION_LABELS,
  SECTOR_SUGGESTIONS,
} from "./labels";
import { QuickOperations } from "./QuickOperations";

export interface AssetHubDialogProps {
  assetId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onSuccess?: () => void;
}

type Tab = "settings" | "history" | "inventory";

interface SettingsForm {
  newValue: string;
  priceDate: string;
  region: string;
  assetClass: string;
  marketType: string;
  sector: string;
  currency: string;
  ticker: string;
  type: string;
  copyFromCatalog: boolean;
  dividendPerShare: string;
  mode: ManagementMode;
  subPortfolioId: string;
}

const VALUE_PATTERN = /^\d+(\.\d{1,10})?$/;

function formFor(details: AssetHubDetails): SettingsForm {
  return {
    newValue:
      details.manualValuation && details.latestManualClose ? details.latestManualClose.close : "",
    priceDate: localDateString(),
    region: details.form.region,
    assetClass: details.form.assetClass,
    marketType: details.form.marketType,
    sector: details.form.sector,
    currency: details.form.currency,
    ticker: details.asset.ticker,
    type: details.asset.type,
    copyFromCatalog: false,
    dividendPerShare: details.form.dividendPerShare,
    mode: details.asset.managementMode,
    subPortfolioId: details.asset.subPortfolioId ?? "",
  };
}

function readDetails(assetId: string): AssetHubDetails | null {
  try {
    return assetHubDetails(assetId);
  } catch (error) {
    console.error("Asset Hub details failed:", error);
    return null;
  }
}

export function AssetHubDialog(props: AssetHubDialogProps) {
  // The body mounts on every opening, so each one starts from the stored asset.
  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange}>
      {props.open ? <AssetHubBody key={props.assetId} {...props} /> : null}
    </Dialog>
  );
}

function AssetHubBody({ assetId, onOpenChange, onSuccess }: AssetHubDialogProps) {
  const [details] = useState<AssetHubDetails | null>(() => readDetails(assetId));
  const [form, setForm] = useState<SettingsForm | null>(() => (details ? formFor(details) : null));
  const [opened] = useState(() => ({ value: form?.newValue ?? "", date: form?.priceDate ?? "" }));
  const [tab, setTab] = useState<Tab>("settings");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [dpsError, setDpsError] = useState<string | null>(null);
  const [history, setHistory] = useState<HistoryRow[]>([]);
  const [historyLoading, setHistoryLoading] = useState(false);
  const valueInput = useRef<HTMLInputElement>(null);
  const { accounts, loading: accountsLoading } = useAccounts();
  const { subPortfolios } = useSubPortfolios();
  // The holdings per account that the quick operations and "Stan" read.
  const { breakdown } = useNetWorth(null);
  const inventory = breakdown?.inventory[assetId] ?? null;

  const reloadHistory = useCallback(() => {
    setHistoryLoading(true);
    try {
      setHistory(assetHubHistory(assetId));
    } catch (failure) {
      // The list stays as it was.
      console.error("Asset Hub history failed:", failure);
    } finally {
      setHistoryLoading(false);
    }
  }, [assetId]);

  const changeTab = (next: Tab) => {
    setTab(next);
    if (next === "history") reloadHistory();
  };

  const catalogMatch = useMemo<CatalogEntry | null>(() => {
    if (!details?.identityEditable || !form) return null;
    const typed = form.ticker.trim().toUpperCase();
    if (!typed || typed === details.asset.ticker) return null;
    try {
      return searchCatalogEntries(typed).find((e) => e.ticker.toUpperCase() === typed) ?? null;
    } catch {
      return null;
    }
  }, [details, form]);

  if (!details || !form) {
    return (
      <DialogContent>
        <DialogTitle>Asset Hub</DialogTitle>
        <DialogDescription>Nie znaleziono aktywa.</DialogDescription>
      </DialogContent>
    );
  }

  const asset = details.asset;
  const set = (changes: Partial<SettingsForm>) => setForm({ ...form, ...changes });
  const valueMalformed = form.newValue.trim() !== "" && !VALUE_PATTERN.test(form.newValue.trim());
  const needsSubPortfolio =
    form.mode === "GLOBAL" && subPortfolios.length > 0 && form.subPortfolioId === "";
  const olderThanLatest =
    details.latestManualClose !== null && form.priceDate < details.latestManualClose.date;

  const save = async () => {
    setBusy(true);
    setError(null);
    setDpsError(null);
    try {
      await mutateDatabase(() =>
        saveAssetSettings({
          assetId: asset.id,
          identity: details.identityEditable ? { ticker: form.ticker, type: form.type } : null,
          newValue: form.newValue.trim(),
          priceDate: form.priceDate,
          openedValue: opened.value,
          openedDate: opened.date,
          dimensions: {
            region: form.region,
            assetClass: form.assetClass,
            marketType: form.marketType,
            sector: form.sector,
            currency: form.currency,
          },
          catalogCopy:
            form.copyFromCatalog && catalogMatch
              ? { name: catalogMatch.name, dimensions: catalogMatch.dimensions }
              : null,
          dividendPerShare: form.dividendPerShare,
          managementMode: form.mode,
          subPortfolioId: form.subPortfolioId || null,
          today: localDateString(),
          now: Date.now(),
        }),
      );
      onOpenChange(false);
      onSuccess?.();
    } catch (failure) {
      const field = (failure as { detail?: { field?: string } }).detail?.field;
      if (field === "dividendPerShare") setDpsError(messageOf(failure, "Nieprawidłowa kwota"));
      else setError(messageOf(failure, "Zapis nieudany"));
    } finally {
      setBusy(false);
    }
  };

  const dimensionSelect = (
    key: "region" | "assetClass" | "marketType",
    label: string,
    labels: Record<string, string>,
    testId: string,
  ) => (
    <div className="flex flex-col gap-1">
      <Label htmlFor={testId}>{label}</Label>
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
    </div>
  );

  return (
    <DialogContent
      className="max-h-[90vh] overflow-y-auto sm:max-w-3xl"
      onOpenAutoFocus={(event) => {
        if (!valueInput.current || valueInput.current.disabled) return;
        event.preventDefault();
        valueInput.current.focus();
      }}
    >
      <DialogHeader>
        <DialogTitle>Asset Hub: {asset.name}</DialogTitle>
        <DialogDescription className="sr-only">
          Zarządzaj ustawieniami, wyceną i historią transakcji dla {asset.name}.
        </DialogDescription>
      </DialogHeader>
      <Tabs value={tab} onValueChange={(v) => changeTab(v as Tab)} data-testid="asset-hub-tabs">
        <TabsList>
          <TabsTrigger value="settings" data-testid="tab-settings">
            Ustawienia
          </TabsTrigger>
          <TabsTrigger value="history" data-testid="tab-history">
            Historia Transakcji
          </TabsTrigger>
          <TabsTrigger value="inventory" data-testid="tab-inventory">
            Stan
          </TabsTrigger>
        </TabsList>
        <TabsContent value="settings" className="flex flex-col gap-4">
          {details.identityEditable ? (
            <div data-testid="asset-identity-fields" className="grid gap-2 sm:grid-cols-2">
              <div className="flex flex-col gap-1">
                <Label htmlFor="edit-ticker-input">Ticker</Label>
                <Input
                  id="edit-ticker-input"
                  data-testid="edit-ticker-input"
                  value={form.ticker}
                  onChange={(e) => set({ ticker: e.target.value, copyFromCatalog: false })}
                />
              </div>
              <div className="flex flex-col gap-1">
                <Label htmlFor="edit-type-select">Typ</Label>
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
              </div>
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

          <div className="flex flex-col gap-1">
            <Label htmlFor="update-valuation-price-input">
              Nowa wartość ({details.valuationCurrency}) — opcjonalne
            </Label>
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
              <>
                <Label htmlFor="update-valuation-price-date-input">Data ceny</Label>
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
                    Starsza niż ostatnia cena (z {formatDatePl(details.latestManualClose.date)}) —
                    nie zmieni bieżącej wyceny.
                  </p>
                ) : null}
              </>
            ) : (
              <p className="text-xs text-muted-foreground">
                Cena pobierana automatycznie przez MarketDataService.
              </p>
            )}
            {error ? (
              <p
                role="alert"
                data-testid="update-valuation-error"
                className="text-sm text-destructive"
              >
                {error}
              </p>
            ) : null}
          </div>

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
            <div className="flex flex-col gap-1">
              <Label htmlFor="edit-dim-sector-input">Temat</Label>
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
            </div>
            <div className="flex flex-col gap-1">
              <Label htmlFor="edit-dim-currency-select">Waluta ekspozycji</Label>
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
            </div>
          </fieldset>

          <div className="flex flex-col gap-1">
            <Label htmlFor="asset-dividend-per-share-input">
              Dywidenda roczna na akcję (ręcznie, {details.listingCurrency}) — opcjonalne
            </Label>
            <Input
              id="asset-dividend-per-share-input"
              data-testid="asset-dividend-per-share-input"
              inputMode="decimal"
              placeholder="puste = z historii wypłat"
              value={form.dividendPerShare}
              onChange={(e) => set({ dividendPerShare: e.target.value })}
            />
            {dpsError ? (
              <p data-testid="asset-dividend-per-share-error" className="text-sm text-destructive">
                {dpsError}
              </p>
            ) : null}
          </div>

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
              <>
                <Label htmlFor="asset-global-portfolio-select">Portfel aktywa</Label>
                <SubPortfolioSelect
                  id="asset-global-portfolio-select"
                  data-testid="asset-global-portfolio-select"
                  subPortfolios={subPortfolios}
                  emptyLabel="Wybierz sub-portfel"
                  value={form.subPortfolioId}
                  onValueChange={(subPortfolioId) => set({ subPortfolioId })}
                />
              </>
            ) : null}
          </div>

          <Button
            type="button"
            data-testid="update-valuation-submit"
            disabled={busy || valueMalformed || needsSubPortfolio}
            onClick={() => void save()}
          >
            {busy ? "Zapisywanie..." : "Zapisz ustawienia"}
          </Button>

          <QuickOperations
            details={details}
            mode={form.mode}
            accounts={accounts}
            accountsLoading={accountsLoading}
            subPortfolios={subPortfolios}
            inventory={inventory}
            history={history}
            historyLoading={historyLoading}
            reloadHistory={reloadHistory}
            onSuccess={() => {
              if (tab === "history") reloadHistory();
              onSuccess?.();
            }}
          />
        </TabsContent>
        <TabsContent value="history">
          <HistoryTab
            details={details}
            mode={form.mode}
            rows={history}
            loading={historyLoading}
            reload={reloadHistory}
            accounts={accounts}
            subPortfolios={subPortfolios}
          />
        </TabsContent>
        <TabsContent value="inventory">
          <InventoryTab details={details} accounts={accounts} entry={inventory} />
        </TabsContent>
      </Tabs>
    </DialogContent>
  );
}
