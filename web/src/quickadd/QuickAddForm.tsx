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
import { ASSET_TYPE_LABELS } from "../lib/format/asset-labels";
import { MarketDataService } from "../market/market-data-service";
import {
  Button,
  Field,
  FieldError,
  FieldHint,
  Select,
  Tabs,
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
import { ManualTab } from "./ManualTab";
import { MarketTab } from "./MarketTab";
import { useQuickAddEntry, type QuickAddEntry } from "./use-quick-add-entry";

const TEXTS = UI_TEXTS.PL.QUICK_ADD;
const SEARCH_DELAY_MS = 300;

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

  const [entry, dispatch] = useQuickAddEntry(defaultSubPortfolioId);
  const {
    mode,
    account,
    subPortfolio,
    ticker,
    quantity,
    purchaseDate,
    price,
    manualTickerOpen,
    manualTickerType,
    manualTickerCurrency,
    copyClassification,
    manualName,
    manualType,
    manualValue,
    manualCurrency,
    external,
    shortfall,
  } = entry;
  const [results, setResults] = useState<SearchHit[]>([]);
  const [searchedText, setSearchedText] = useState("");
  const [searching, setSearching] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const focusPrice = useRef(false);
  const [dataVersion, setDataVersion] = useState(0);

  const searchTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const priceRef = useRef<HTMLInputElement>(null);

  useEffect(() => onDataChanged(() => setDataVersion((v) => v + 1)), []);

  // The host's sub-portfolio is followed whenever it changes.
  const [followedDefault, setFollowedDefault] = useState(defaultSubPortfolioId);
  if (followedDefault !== defaultSubPortfolioId) {
    setFollowedDefault(defaultSubPortfolioId);
    dispatch({ type: "keep", changes: { subPortfolio: defaultSubPortfolioId ?? "" } });
  }

  // Once the accounts are there, an empty selection takes "Ogólne", else the first account.
  if (!accountsLoading && accounts.length > 0 && account === "") {
    const chosen = accounts.find((a) => a.name === "Ogólne") ?? accounts[0];
    if (chosen) dispatch({ type: "keep", changes: { account: chosen.id } });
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
    dispatch({ type: "change", changes: { ticker: text } });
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

  const change = (changes: Partial<QuickAddEntry>) => dispatch({ type: "change", changes });

  function reset() {
    dispatch({ type: "reset" });
    setResults([]);
    setSearchedText("");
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
      dispatch({ type: "shortfall", shortfall: result.shortfall });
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
      <Tabs value={mode} onValueChange={(value) => change({ mode: value as QuickAddMode })}>
        <TabsList>
          <TabsTrigger value="MARKET" data-testid="tab-market" disabled={busy}>
            {TEXTS.TAB_MARKET}
          </TabsTrigger>
          <TabsTrigger value="MANUAL" data-testid="tab-manual" disabled={busy}>
            {TEXTS.TAB_MANUAL}
          </TabsTrigger>
        </TabsList>
        <MarketTab
          entry={entry}
          dispatch={dispatch}
          busy={busy}
          databaseOpen={databaseOpen}
          options={options}
          onTickerChange={onTickerChange}
          offerCopy={offerCopy}
          offerManualTicker={offerManualTicker}
          listingCurrency={listingCurrency}
          priceRef={priceRef}
        />
        <ManualTab entry={entry} dispatch={dispatch} busy={busy} />
      </Tabs>

      <Field label={TEXTS.ACCOUNT_LABEL} htmlFor="quick-add-account">
        <Select
          id="quick-add-account"
          data-testid="account-select"
          value={account}
          disabled={accountsLoading || busy}
          onChange={(event) => change({ account: event.target.value })}
        >
          <option value="">Wybierz konto</option>
          {accounts.map((a) => (
            <option key={a.id} value={a.id}>
              {`${a.name} (${[a.institution, a.currency].filter(Boolean).join(" - ")})`}
            </option>
          ))}
        </Select>
      </Field>

      {tickerMode === "GLOBAL" && mode === "MARKET" ? (
        <div className="flex flex-col gap-1">
          <span className="text-sm font-medium">Sub-portfel (Cel)</span>
          <FieldHint data-testid="sub-portfolio-locked-notice">
            Przypisanie zablokowane — aktywo dziedziczy portfel z ustawień globalnych.
          </FieldHint>
        </div>
      ) : (
        <Field
          label={`Sub-portfel ${tickerMode === "GRANULAR" && mode === "MARKET" ? "(wymagany)" : "(Cel)"}`}
          htmlFor="quick-add-sub-portfolio"
        >
          <SubPortfolioSelect
            id="quick-add-sub-portfolio"
            data-testid="sub-portfolio-select"
            subPortfolios={subPortfolios}
            emptyLabel="Brak sub-portfela"
            value={subPortfolio}
            disabled={subsLoading || busy}
            onValueChange={(id) => {
              change({ subPortfolio: id });
            }}
          />
        </Field>
      )}

      {isLiability ? null : (
        <FundingSelector
          external={external}
          onExternalChange={(value) => change({ external: value })}
          accountId={account}
          date={fundingDate}
          shortfall={shortfall}
          onTopUp={() => void submit(true)}
          disabled={busy}
          testIdPrefix="quick-add-funding"
        />
      )}

      <FieldError message={error} data-testid="quick-add-error" />

      <Button type="submit" data-testid="quick-add-submit" disabled={submitDisabled}>
        {busy ? "Dodawanie..." : TEXTS.SUBMIT}
      </Button>
    </form>
  );
}
