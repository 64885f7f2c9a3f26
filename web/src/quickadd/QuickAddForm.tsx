// Quick Add: the one form through which a new holding is recorded, a listed instrument bought
// (found by search or typed by hand) or a manually valued asset or liability, with its funding.
import { useEffect, useMemo, useRef, useState, type FormEvent } from "react";
import { isDemoMode } from "../lib/demo-mode";
import { UI_TEXTS } from "../lib/texts";
import {
  checkManualTicker,
  checkQuickAddEntry,
  fieldErrorsOf,
  quickAdd,
  quickAddTickerInfo,
  type MoneyAmount,
  type QuickAddMode,
  type QuickAddTickerInfo,
  type QuickAddWrite,
  type ResolvedPurchasePrice,
  type SearchHit,
} from "../core";
import { SubPortfolioSelect, useAccounts, useSubPortfolios } from "../lib/accounts";
import {
  earlierCalendarDate,
  initializeDatabase,
  isDatabaseInitialized,
  localDateString,
  mutateDatabase,
  onDataChanged,
  parseIsoDate,
} from "../lib/db";
import { FundingSelector } from "../lib/funding";
import { ASSET_TYPE_LABELS, QUICK_ADD_TYPE_LABELS } from "../lib/format/asset-labels";
import { MarketDataService } from "../market/market-data-service";
import {
  Button,
  Combobox,
  Input,
  Label,
  Select,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
  type ComboboxOption,
} from "../ui";
import {
  QuickAddFieldError,
  listingCurrencyOf,
  resolveManualRate,
  resolvePastPurchase,
  resolveTodayPurchase,
} from "./resolve-price";

const TEXTS = UI_TEXTS.PL.QUICK_ADD;
const SEARCH_DELAY_MS = 300;

export const MANUAL_ASSET_TYPES = ["REAL_ESTATE", "COMMODITY", "CASH", "LIABILITY"] as const;
export const MANUAL_TICKER_CURRENCIES = ["PLN", "USD", "EUR", "GBP", "GBp", "CHF", "CZK"] as const;
export const MANUAL_ENTRY_CURRENCIES = ["PLN", "USD", "EUR", "GBP", "CHF", "CZK"] as const;

const MANUAL_TYPE_LABELS: Readonly<Record<string, string>> = {
  REAL_ESTATE: TEXTS.ASSET_TYPE_REAL_ESTATE,
  COMMODITY: TEXTS.ASSET_TYPE_COMMODITY,
  CASH: TEXTS.ASSET_TYPE_CASH,
  LIABILITY: TEXTS.ASSET_TYPE_LIABILITY,
};

const NO_INSTRUMENT =
  "Nie znaleziono instrumentu — wybierz go z listy albo użyj „Dodaj ticker ręcznie”";
const GRANULAR_NEEDS_SUB = "Wybierz sub-portfel — wymagany dla aktywa w trybie granularnym";

export interface QuickAddFormProps {
  /** Called with the success text after a completed write. */
  onSuccess?: (message: string) => void;
  /** Called with every error text the form shows. */
  onError?: (message: string) => void;
  /** The sub-portfolio preselected, followed whenever it changes. */
  defaultSubPortfolioId?: string | null;
}

function errorText(error: unknown): string {
  const fields = fieldErrorsOf(error);
  const first = fields ? Object.values(fields)[0] : undefined;
  if (first) return first;
  if (error instanceof Error && error.message) return error.message;
  return UI_TEXTS.PL.ERRORS.ADD_ENTRY;
}

const UNKNOWN_TICKER: QuickAddTickerInfo = { mode: "NEW", asset: null, cachedCurrency: null };

/** None for a blank text or the MANUAL tab; "NEW" also when the database cannot answer. */
function tickerInfoOf(text: string, mode: QuickAddMode): QuickAddTickerInfo | null {
  if (mode === "MANUAL" || text.trim() === "") return null;
  if (!isDatabaseInitialized()) return UNKNOWN_TICKER;
  try {
    return quickAddTickerInfo(text);
  } catch {
    return UNKNOWN_TICKER;
  }
}

function sameTicker(a: string, b: string): boolean {
  return a.trim().toUpperCase() === b.trim().toUpperCase();
}

export function QuickAddForm({ onSuccess, onError, defaultSubPortfolioId }: QuickAddFormProps) {
  const { accounts, loading: accountsLoading } = useAccounts();
  const { subPortfolios, loading: subsLoading } = useSubPortfolios();

  const [mode, setModeState] = useState<QuickAddMode>("MARKET");
  const [account, setAccountState] = useState("");
  const [subPortfolio, setSubPortfolio] = useState(defaultSubPortfolioId ?? "");
  const [ticker, setTickerState] = useState("");
  const [quantity, setQuantityState] = useState("1");
  const [purchaseDate, setPurchaseDateState] = useState(() => localDateString());
  const [price, setPriceState] = useState("");
  const [results, setResults] = useState<SearchHit[]>([]);
  const [searchedText, setSearchedText] = useState("");
  const [searching, setSearching] = useState(false);
  const [manualTickerOpen, setManualTickerOpen] = useState(false);
  const [manualTickerType, setManualTickerType] = useState("");
  const [manualTickerCurrency, setManualTickerCurrency] = useState("");
  const [copyClassification, setCopyClassification] = useState(true);
  const [manualName, setManualNameState] = useState("");
  const [manualType, setManualTypeState] = useState("");
  const [manualValue, setManualValueState] = useState("");
  const [manualCurrency, setManualCurrencyState] = useState("PLN");
  const [external, setExternalState] = useState(true);
  const [shortfall, setShortfall] = useState<MoneyAmount | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const focusPrice = useRef(false);
  const [dataVersion, setDataVersion] = useState(0);

  const searchTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const priceRef = useRef<HTMLInputElement>(null);

  // Any change of the entry drops a shortfall found for the previous one.
  const clearing =
    <T,>(set: (value: T) => void) =>
    (value: T) => {
      set(value);
      setShortfall(null);
    };
  const setMode = clearing(setModeState);
  const setAccount = clearing(setAccountState);
  const setQuantity = clearing(setQuantityState);
  const setPurchaseDate = clearing(setPurchaseDateState);
  const setPrice = clearing(setPriceState);
  const setManualName = setManualNameState;
  const setManualType = clearing(setManualTypeState);
  const setManualValue = clearing(setManualValueState);
  const setManualCurrency = clearing(setManualCurrencyState);
  const setExternal = clearing(setExternalState);

  useEffect(() => onDataChanged(() => setDataVersion((v) => v + 1)), []);

  // The host's sub-portfolio is followed whenever it changes.
  const [followedDefault, setFollowedDefault] = useState(defaultSubPortfolioId);
  if (followedDefault !== defaultSubPortfolioId) {
    setFollowedDefault(defaultSubPortfolioId);
    setSubPortfolio(defaultSubPortfolioId ?? "");
  }

  // Once the accounts are there, an empty selection takes "Ogólne", else the first account.
  if (!accountsLoading && accounts.length > 0 && account === "") {
    const chosen = accounts.find((a) => a.name === "Ogólne") ?? accounts[0];
    if (chosen) setAccountState(chosen.id);
  }

  useEffect(
    () => () => {
      if (searchTimer.current) clearTimeout(searchTimer.current);
    },
    [],
  );

  // The focus request waits until the controls are enabled again.
  useEffect(() => {
    if (!focusPrice.current || busy) return;
    focusPrice.current = false;
    priceRef.current?.focus();
  }, [busy]);

  const tickerInfo = useMemo(
    () => tickerInfoOf(ticker, mode),
    // dataVersion: a write elsewhere may store or change the asset.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [ticker, mode, dataVersion],
  );
  const tickerMode = tickerInfo ? tickerInfo.mode : null;
  const upperTicker = ticker.trim().toUpperCase();
  const exactHit = results.find((hit) => sameTicker(hit.ticker, upperTicker)) ?? null;
  const resultsCurrent = searchedText === ticker;

  let listingCurrency =
    tickerInfo && isDatabaseInitialized() ? listingCurrencyOf(tickerInfo, exactHit) : null;
  if (!listingCurrency && manualTickerOpen && manualTickerCurrency) {
    listingCurrency = manualTickerCurrency;
  }

  const offerCopy =
    tickerMode === "NEW" &&
    results.some(
      (hit) =>
        hit.source === "catalog" &&
        hit.dimensions !== undefined &&
        Object.keys(hit.dimensions).length > 0 &&
        sameTicker(hit.ticker, ticker),
    );
  const trimmedTicker = ticker.trim();
  const offerManualTicker =
    mode === "MARKET" &&
    tickerMode === "NEW" &&
    trimmedTicker !== "" &&
    !searching &&
    resultsCurrent &&
    exactHit === null &&
    (results.length === 0 || (!/\s/.test(trimmedTicker) && trimmedTicker.length <= 6));

  const options: ComboboxOption[] = resultsCurrent
    ? results.map((hit) => ({
        value: hit.ticker,
        label: hit.ticker,
        title: hit.name,
        type: ASSET_TYPE_LABELS[hit.type] ?? hit.type,
      }))
    : [];

  function onTickerChange(text: string) {
    setTickerState(text);
    setShortfall(null);
    if (searchTimer.current) clearTimeout(searchTimer.current);
    searchTimer.current = setTimeout(() => {
      searchTimer.current = null;
      if (text.trim() === "") {
        setResults([]);
        setSearchedText(text);
        return;
      }
      setSearching(true);
      try {
        let hits = MarketDataService.getInstance().search(text);
        if (isDemoMode()) hits = hits.filter((hit) => hit.source !== "external");
        setResults(hits);
      } catch (searchError) {
        console.error("Search error:", searchError);
        setResults([]);
      } finally {
        setSearchedText(text);
        setSearching(false);
      }
    }, SEARCH_DELAY_MS);
  }

  function reset() {
    setTickerState("");
    setQuantityState("1");
    setPurchaseDateState(localDateString());
    setPriceState("");
    setResults([]);
    setSearchedText("");
    setManualTickerOpen(false);
    setManualTickerType("");
    setManualTickerCurrency("");
    setManualNameState("");
    setManualTypeState("");
    setManualValueState("");
    setManualCurrencyState("PLN");
    setSubPortfolio("");
    setExternalState(true);
    setShortfall(null);
    setCopyClassification(true);
  }

  function show(message: string) {
    setError(message);
    onError?.(message);
  }

  async function submitMarket(now: number, topUp: boolean): Promise<void> {
    if (!account || !ticker || !quantity) return;
    if (tickerMode === "GRANULAR" && !subPortfolio) {
      show(GRANULAR_NEEDS_SUB);
      return;
    }
    const checked = checkQuickAddEntry({
      mode: "MARKET",
      accountId: account,
      ticker,
      quantity,
      purchaseDate,
      price,
      today: localDateString(new Date(now)),
    });
    const info = quickAddTickerInfo(checked.ticker);
    let hit = results.find((h) => sameTicker(h.ticker, checked.ticker)) ?? null;
    if (!info.asset && !hit && manualTickerOpen) {
      const typed = checkManualTicker({
        ticker: checked.ticker,
        type: manualTickerType,
        currency: manualTickerCurrency,
      });
      hit = { ...typed, name: typed.ticker, exchange: "", source: "external" };
    }
    if (!info.asset && !hit) throw new Error(NO_INSTRUMENT);
    const symbol = info.asset?.ticker ?? checked.ticker;
    const currency = listingCurrencyOf(info, hit);
    let resolved: ResolvedPurchasePrice;
    try {
      resolved =
        purchaseDate < earlierCalendarDate()
          ? await resolvePastPurchase(symbol, purchaseDate, checked.price, currency, hit, info)
          : await resolveTodayPurchase(symbol, checked.price, currency, hit);
    } catch (failure) {
      if (!(failure instanceof QuickAddFieldError)) throw failure;
      show(failure.message);
      if (failure.focusPrice) focusPrice.current = true;
      return;
    }
    const args: QuickAddWrite = {
      mode: "MARKET",
      accountId: account,
      subPortfolioId: subPortfolio || null,
      ticker: checked.ticker,
      quantity: checked.quantity,
      purchaseDate,
      price,
      today: localDateString(new Date(now)),
      resolved,
      hit,
      copyClassification,
      choice: { funding: external ? "EXTERNAL" : "ACCOUNT_CASH", topUp },
      notes: `Quick Add - ${new Date(now).toLocaleString()}`,
      now,
    };
    await write(args);
  }

  async function submitManual(now: number, topUp: boolean): Promise<void> {
    const entry = {
      mode: "MANUAL" as const,
      accountId: account,
      name: manualName,
      assetType: manualType,
      manualPrice: manualValue,
      currency: manualCurrency,
    };
    checkQuickAddEntry(entry);
    let fxRate: string | null;
    try {
      fxRate = await resolveManualRate(manualCurrency);
    } catch (failure) {
      if (!(failure instanceof QuickAddFieldError)) throw failure;
      show(failure.message);
      return;
    }
    await write({
      ...entry,
      fxRate,
      subPortfolioId: subPortfolio || null,
      today: localDateString(new Date(now)),
      choice: { funding: external ? "EXTERNAL" : "ACCOUNT_CASH", topUp },
      notes: `Wpis ręczny - ${new Date(now).toLocaleString()}`,
      now,
    });
  }

  async function write(args: QuickAddWrite): Promise<void> {
    const result = await mutateDatabase(() => quickAdd(args));
    if (result.status === "shortfall") {
      setShortfall(result.shortfall);
      return;
    }
    reset();
    onSuccess?.(result.message);
  }

  async function submit(topUp: boolean) {
    setBusy(true);
    setError(null);
    try {
      if (!isDatabaseInitialized()) await initializeDatabase();
      const now = Date.now();
      if (mode === "MARKET") {
        await submitMarket(now, topUp);
      } else {
        await submitManual(now, topUp);
      }
    } catch (failure) {
      console.error("Quick Add error:", failure);
      show(errorText(failure));
    } finally {
      setBusy(false);
    }
  }

  function onSubmit(event: FormEvent) {
    event.preventDefault();
    void submit(false);
  }

  const databaseOpen = isDatabaseInitialized();
  const submitDisabled =
    mode === "MARKET"
      ? !account ||
        !ticker ||
        !quantity ||
        busy ||
        searching ||
        (tickerMode === "GRANULAR" && !subPortfolio)
      : !account || !manualName || !manualType || !manualValue || busy;
  const isLiability = mode === "MANUAL" && manualType === "LIABILITY";
  const fundingDate =
    mode === "MARKET" ? parseIsoDate(purchaseDate) : parseIsoDate(localDateString());

  return (
    <form
      data-testid="quick-add-form"
      className="flex flex-col gap-4"
      onSubmit={onSubmit}
      noValidate
    >
      <h2 className="font-heading text-lg font-semibold">{TEXTS.FORM_TITLE}</h2>
      <Tabs value={mode} onValueChange={(value) => setMode(value as QuickAddMode)}>
        <TabsList>
          <TabsTrigger value="MARKET" data-testid="tab-market" disabled={busy}>
            {TEXTS.TAB_MARKET}
          </TabsTrigger>
          <TabsTrigger value="MANUAL" data-testid="tab-manual" disabled={busy}>
            {TEXTS.TAB_MANUAL}
          </TabsTrigger>
        </TabsList>
        <TabsContent value="MARKET" className="flex flex-col gap-3 pt-3">
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-ticker">{TEXTS.TICKER_LABEL}</Label>
            <Combobox
              id="quick-add-ticker"
              data-testid="quick-add-ticker-input"
              options={options}
              value={ticker}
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
                  checked={copyClassification}
                  disabled={busy}
                  onChange={(event) => setCopyClassification(event.target.checked)}
                />
                {TEXTS.COPY_CLASSIFICATION}
              </label>
            ) : null}
            {offerManualTicker && !manualTickerOpen ? (
              <Button
                type="button"
                size="sm"
                variant="outline"
                data-testid="manual-ticker-btn"
                disabled={busy}
                onClick={() => setManualTickerOpen(true)}
              >
                {TEXTS.MANUAL_TICKER_BUTTON}
              </Button>
            ) : null}
            {manualTickerOpen ? (
              <div data-testid="manual-ticker-fields" className="flex flex-col gap-2">
                <p className="text-xs text-muted-foreground">{TEXTS.MANUAL_TICKER_HINT}</p>
                <Label htmlFor="quick-add-manual-ticker-type">{TEXTS.MANUAL_TICKER_TYPE}</Label>
                <Select
                  id="quick-add-manual-ticker-type"
                  data-testid="manual-ticker-type"
                  value={manualTickerType}
                  disabled={busy}
                  onChange={(event) => setManualTickerType(event.target.value)}
                >
                  <option value="">Wybierz typ...</option>
                  {Object.entries(QUICK_ADD_TYPE_LABELS).map(([value, label]) => (
                    <option key={value} value={value}>
                      {label}
                    </option>
                  ))}
                </Select>
                <Label htmlFor="quick-add-manual-ticker-currency">
                  {TEXTS.MANUAL_TICKER_CURRENCY}
                </Label>
                <Select
                  id="quick-add-manual-ticker-currency"
                  data-testid="manual-ticker-currency"
                  value={manualTickerCurrency}
                  disabled={busy}
                  onChange={(event) => {
                    setManualTickerCurrency(event.target.value);
                    setShortfall(null);
                  }}
                >
                  <option value="">Wybierz walutę...</option>
                  {MANUAL_TICKER_CURRENCIES.map((code) => (
                    <option key={code} value={code}>
                      {code}
                    </option>
                  ))}
                </Select>
              </div>
            ) : null}
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-quantity">{TEXTS.QUANTITY_LABEL}</Label>
            {/* Text, not a number field: the browser would read "," by its own locale. */}
            <Input
              id="quick-add-quantity"
              data-testid="quantity-input"
              type="text"
              inputMode="decimal"
              placeholder="1"
              required
              value={quantity}
              disabled={busy}
              onChange={(event) => setQuantity(event.target.value)}
            />
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-date">{TEXTS.PURCHASE_DATE_LABEL}</Label>
            <Input
              id="quick-add-date"
              data-testid="purchase-date-input"
              type="date"
              max={localDateString()}
              required
              value={purchaseDate}
              disabled={busy}
              onChange={(event) => setPurchaseDate(event.target.value)}
            />
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-price">
              {listingCurrency
                ? TEXTS.PURCHASE_PRICE_LABEL_IN.replace("{currency}", listingCurrency)
                : TEXTS.PURCHASE_PRICE_LABEL}
            </Label>
            <Input
              id="quick-add-price"
              ref={priceRef}
              data-testid="purchase-price-input"
              type="text"
              inputMode="decimal"
              value={price}
              disabled={busy}
              onChange={(event) => setPrice(event.target.value)}
            />
            <p className="text-xs text-muted-foreground">
              {TEXTS.PURCHASE_PRICE_HINT}
              {listingCurrency === "GBp" ? ` · ${TEXTS.PURCHASE_PRICE_PENCE_NOTE}` : null}
            </p>
          </div>
        </TabsContent>
        <TabsContent value="MANUAL" className="flex flex-col gap-3 pt-3">
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-manual-name">{TEXTS.MANUAL_NAME_LABEL}</Label>
            <Input
              id="quick-add-manual-name"
              data-testid="manual-name-input"
              placeholder={TEXTS.MANUAL_NAME_PLACEHOLDER}
              value={manualName}
              disabled={busy}
              onChange={(event) => setManualName(event.target.value)}
            />
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-manual-type">{TEXTS.MANUAL_TYPE_LABEL}</Label>
            <Select
              id="quick-add-manual-type"
              data-testid="manual-asset-type-select"
              value={manualType}
              disabled={busy}
              onChange={(event) => setManualType(event.target.value)}
            >
              <option value="">Wybierz kategorię...</option>
              {MANUAL_ASSET_TYPES.map((type) => (
                <option key={type} value={type}>
                  {MANUAL_TYPE_LABELS[type]}
                </option>
              ))}
            </Select>
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-manual-value">{TEXTS.MANUAL_PRICE_LABEL}</Label>
            <Input
              id="quick-add-manual-value"
              data-testid="manual-price-input"
              type="text"
              inputMode="decimal"
              placeholder={TEXTS.MANUAL_PRICE_PLACEHOLDER}
              value={manualValue}
              disabled={busy}
              onChange={(event) => setManualValue(event.target.value)}
            />
            {isLiability ? (
              <p className="text-xs text-muted-foreground">
                Podaj saldo zadłużenia jako liczbę dodatnią (np. 120000). Wartość zostanie
                automatycznie odjęta od majątku netto.
              </p>
            ) : null}
          </div>
          <div className="flex flex-col gap-1">
            <Label htmlFor="quick-add-manual-currency">{TEXTS.MANUAL_CURRENCY_LABEL}</Label>
            <Select
              id="quick-add-manual-currency"
              data-testid="manual-currency-select"
              value={manualCurrency}
              disabled={busy}
              onChange={(event) => setManualCurrency(event.target.value)}
            >
              {MANUAL_ENTRY_CURRENCIES.map((code) => (
                <option key={code} value={code}>
                  {code}
                </option>
              ))}
            </Select>
          </div>
        </TabsContent>
      </Tabs>

      <div className="flex flex-col gap-1">
        <Label htmlFor="quick-add-account">{TEXTS.ACCOUNT_LABEL}</Label>
        <Select
          id="quick-add-account"
          data-testid="account-select"
          value={account}
          disabled={accountsLoading || busy}
          onChange={(event) => setAccount(event.target.value)}
        >
          <option value="">Wybierz konto</option>
          {accounts.map((a) => (
            <option key={a.id} value={a.id}>
              {`${a.name} (${[a.institution, a.currency].filter(Boolean).join(" - ")})`}
            </option>
          ))}
        </Select>
      </div>

      {tickerMode === "GLOBAL" && mode === "MARKET" ? (
        <div className="flex flex-col gap-1">
          <span className="text-sm font-medium">Sub-portfel (Cel)</span>
          <p data-testid="sub-portfolio-locked-notice" className="text-xs text-muted-foreground">
            Przypisanie zablokowane — aktywo dziedziczy portfel z ustawień globalnych.
          </p>
        </div>
      ) : (
        <div className="flex flex-col gap-1">
          <Label htmlFor="quick-add-sub-portfolio">
            {`Sub-portfel ${tickerMode === "GRANULAR" && mode === "MARKET" ? "(wymagany)" : "(Cel)"}`}
          </Label>
          <SubPortfolioSelect
            id="quick-add-sub-portfolio"
            data-testid="sub-portfolio-select"
            subPortfolios={subPortfolios}
            emptyLabel="Brak sub-portfela"
            value={subPortfolio}
            disabled={subsLoading || busy}
            onValueChange={(id) => {
              setSubPortfolio(id);
              setShortfall(null);
            }}
          />
        </div>
      )}

      {isLiability ? null : (
        <FundingSelector
          external={external}
          onExternalChange={setExternal}
          accountId={account}
          date={fundingDate}
          shortfall={shortfall}
          onTopUp={() => void submit(true)}
          disabled={busy}
          testIdPrefix="quick-add-funding"
        />
      )}

      {error ? (
        <p role="alert" data-testid="quick-add-error" className="text-sm text-destructive">
          {error}
        </p>
      ) : null}

      <Button type="submit" data-testid="quick-add-submit" disabled={submitDisabled}>
        {busy ? "Dodawanie..." : TEXTS.SUBMIT}
      </Button>
    </form>
  );
}
