// "Szybkie operacje": one purchase, sale, holdings correction or dividend of the asset, and the
// transfer of units between sub-portfolios. The core checks and writes; this fills the forms,
// proposes prices and looks up NBP rates.
import { useMemo, useRef, useState } from "react";
import {
  addAssetDividend,
  addAssetTransaction,
  assetSellLimit,
  assetTransferPools,
  bondSaleProposal,
  dividendAccountOf,
  GENERAL_POOL,
  transferUnits,
  type Account,
  type AssetHubDetails,
  type HistoryRow,
  type InventoryEntry,
  type ManagementMode,
  type MoneyAmount,
  type SubPortfolio,
} from "../core";
import { SubPortfolioSelect } from "../lib/accounts";
import { localDateString, mutateDatabase } from "../lib/db";
import { FundingSelector } from "../lib/funding/FundingSelector";
import { MarketDataService } from "../market/market-data-service";
import { Button, Field, FieldError, FieldHint, Input, Select } from "../ui";
import { formatNumberPl, messageOf, transactionRate } from "./fx";

type Operation = "BUY" | "SELL" | "ADJUSTMENT" | "DIVIDEND" | "TRANSFER";

const HEADINGS: Record<Exclude<Operation, "TRANSFER">, string> = {
  BUY: "Nowa transakcja: Zakup",
  SELL: "Nowa transakcja: Sprzedaż",
  DIVIDEND: "Nowa transakcja: Dywidenda",
  ADJUSTMENT: "Korekta stanu posiadania",
};

export interface QuickOperationsProps {
  details: AssetHubDetails;
  mode: ManagementMode;
  accounts: Account[];
  accountsLoading: boolean;
  subPortfolios: SubPortfolio[];
  /** The asset's entry of the net worth the dialog holds; null until it comes. */
  inventory: InventoryEntry | null;
  history: HistoryRow[];
  historyLoading: boolean;
  reloadHistory: () => void;
  onSuccess: () => void;
}

interface OpForm {
  direction: "increase" | "decrease";
  date: string;
  quantity: string;
  price: string;
  accountId: string;
  subPortfolioId: string;
  external: boolean;
  toCash: boolean;
  cashAccountId: string;
}

const utcMidnight = (date: string) => Date.parse(`${date}T00:00:00Z`);

const FIFO_WARNING =
  "Wycena zakłada sprzedaż najstarszych partii (FIFO). Jeśli wykupujesz inne zakupy, popraw cenę ręcznie.";

const NO_PROPOSAL = { price: "", fifoWarning: false };

/** The core's proposal for selling the valued bond from the account; nothing when it refuses. */
function saleProposal(inventory: InventoryEntry | null, accountId: string) {
  if (!accountId) return NO_PROPOSAL;
  try {
    return bondSaleProposal(inventory, accountId);
  } catch (failure) {
    console.error("Bond sale proposal failed:", failure);
    return NO_PROPOSAL;
  }
}

const NO_POOLS = { sources: [], available: null, fits: false };

/** The core's figures for a transfer; none when it cannot read the asset's rows. */
function transferPoolsOf(assetId: string, source: string, quantity: string) {
  try {
    return assetTransferPools({ assetId, source, quantity });
  } catch (failure) {
    console.error("Transfer pools failed:", failure);
    return NO_POOLS;
  }
}

/** The core's limit of a sale; none when it cannot read the asset's rows. */
function sellLimitOf(assetId: string, accountId: string, date: string, quantity: string) {
  try {
    return assetSellLimit({ assetId, accountId, date, quantity });
  } catch (failure) {
    console.error("Sell limit failed:", failure);
    return { available: null, exceeds: false };
  }
}

function proposedDividendAccount(inventory: InventoryEntry | null): string {
  try {
    return dividendAccountOf(inventory);
  } catch (failure) {
    console.error("Dividend account proposal failed:", failure);
    return "";
  }
}

export function QuickOperations(props: QuickOperationsProps) {
  const { details, mode, accounts, subPortfolios, inventory } = props;
  const [operation, setOperation] = useState<Operation | null>(null);
  const [form, setForm] = useState<OpForm | null>(null);
  const [shortfall, setShortfall] = useState<MoneyAmount | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const request = useRef(0);
  const [transfer, setTransfer] = useState({ source: "", target: "", quantity: "" });
  const [moving, setMoving] = useState(false);
  const listing = details.listingCurrency;
  const cashAccounts = accounts.filter(
    (a) => a.type === "CASH" && (a.currency === "PLN" || a.currency === listing),
  );
  const assetAccounts = accounts.filter((a) => a.type !== "CASH" && a.type !== "LIABILITY");

  const change = (changes: Partial<OpForm>) => {
    if (form) setForm({ ...form, ...changes });
    setShortfall(null);
  };

  const open = (next: Operation) => {
    const ticket = ++request.current;
    setOperation(next);
    setShortfall(null);
    setError(null);
    const initial: OpForm = {
      direction: "increase",
      date: localDateString(),
      quantity: "",
      price: "",
      accountId: next === "DIVIDEND" ? proposedDividendAccount(inventory) : (accounts[0]?.id ?? ""),
      subPortfolioId: "",
      external: true,
      toCash: false,
      cashAccountId: cashAccounts[0]?.id ?? "",
    };
    setForm(initial);
    if (next === "TRANSFER") {
      setTransfer({ source: "", target: "", quantity: "" });
      props.reloadHistory();
      return;
    }
    if (next !== "BUY" && next !== "SELL") return;
    if (details.valuedBond) {
      const price = next === "BUY" ? "100" : saleProposal(inventory, initial.accountId).price;
      setForm({ ...initial, price });
      return;
    }
    if (details.isManual) {
      if (details.latestManualClose)
        setForm({ ...initial, price: details.latestManualClose.close });
      return;
    }
    // A lookup that finishes after a newer opening is dropped.
    MarketDataService.getInstance()
      .getLatestPrice(details.asset.ticker, { type: details.asset.type, isManual: false })
      .then((latest) => {
        if (request.current !== ticket) return;
        setForm((current) => (current ? { ...current, price: String(latest.price) } : current));
      })
      .catch(() => undefined);
  };

  const bondSale = operation === "SELL" && details.valuedBond;

  const changeAccount = (accountId: string) => {
    if (!bondSale) {
      change({ accountId });
      return;
    }
    // A newer request wins over anything still on its way.
    request.current += 1;
    change({ accountId, price: saleProposal(inventory, accountId).price });
  };

  // A refreshed net worth fills a bond sale's empty price for the chosen account.
  const [seenInventory, setSeenInventory] = useState(inventory);
  if (seenInventory !== inventory) {
    setSeenInventory(inventory);
    if (bondSale && form && form.price === "" && form.accountId) {
      const price = saleProposal(inventory, form.accountId).price;
      if (price) setForm({ ...form, price });
    }
  }

  const fifoWarning = useMemo(
    () => operation === "SELL" && saleProposal(inventory, form?.accountId ?? "").fifoWarning,
    [operation, inventory, form?.accountId],
  );

  const close = () => {
    request.current += 1;
    setOperation(null);
    setForm(null);
    setError(null);
    setShortfall(null);
  };

  const granular = mode === "GRANULAR";

  // The core checks the entry first and asks for the NBP rate only once everything else holds,
  // so a wrong entry is reported as such and not as a missing rate.
  const writeWithRate = async <T,>(
    write: (fxRate: string | null) => T,
    date: string,
    what: "transakcji" | "dywidendy",
  ): Promise<T> => {
    try {
      return await mutateDatabase(() => write(null));
    } catch (failure) {
      if (!(failure as { detail?: { needsRate?: boolean } }).detail?.needsRate) throw failure;
    }
    let fxRate: string;
    try {
      fxRate = await transactionRate(listing, date);
    } catch (failure) {
      console.error("FX lookup failed:", failure);
      throw new Error(`Brak kursu NBP ${listing} dla ${date} — nie zapisano ${what}`);
    }
    return mutateDatabase(() => write(fxRate));
  };

  const submit = async (topUp = false) => {
    if (!form || !operation || operation === "TRANSFER") return;
    setBusy(true);
    setError(null);
    try {
      if (operation === "DIVIDEND") {
        const accountId = form.toCash ? form.cashAccountId : form.accountId;
        await writeWithRate(
          (fxRate) =>
            addAssetDividend({
              assetId: details.asset.id,
              date: form.date,
              amount: form.price,
              accountId,
              subPortfolioId: form.subPortfolioId || null,
              granular,
              fxRate,
              today: localDateString(),
              now: Date.now(),
            }),
          form.date,
          "dywidendy",
        );
      } else {
        const outcome = await writeWithRate(
          (fxRate) =>
            addAssetTransaction({
              assetId: details.asset.id,
              operation,
              direction: form.direction,
              accountId: form.accountId,
              subPortfolioId: form.subPortfolioId || null,
              granular,
              quantity: form.quantity,
              price: form.price,
              date: form.date,
              fxRate,
              fundFromOutside: form.external,
              topUp,
              now: Date.now(),
            }),
          form.date,
          "transakcji",
        );
        if (outcome.status === "shortfall") {
          setShortfall(outcome.shortfall);
          return;
        }
      }
      close();
      props.onSuccess();
    } catch (failure) {
      setError(
        messageOf(
          failure,
          operation === "DIVIDEND" ? "Błąd zapisu dywidendy" : "Błąd zapisu transakcji",
        ),
      );
    } finally {
      setBusy(false);
    }
  };

  // ---- transfer ----
  // The history list reloads after every change here, so it keys the core's reading of the rows.
  const assetId = details.asset.id;
  const pools = useMemo(
    () =>
      operation === "TRANSFER"
        ? transferPoolsOf(assetId, transfer.source, transfer.quantity)
        : NO_POOLS,
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [operation, assetId, transfer.source, transfer.quantity, props.history],
  );
  const sources = pools.sources.flatMap(({ id }) => {
    if (id === GENERAL_POOL) return [{ id, name: "Ogólny portfel (Nieprzypisane)" }];
    const sub = subPortfolios.find((s) => s.id === id);
    return sub ? [{ id, name: sub.name }] : [];
  });
  const transferReady =
    transfer.source !== "" &&
    transfer.target !== "" &&
    transfer.source !== transfer.target &&
    pools.fits;

  const submitTransfer = async () => {
    setMoving(true);
    setError(null);
    try {
      await mutateDatabase(() =>
        transferUnits({
          assetId: details.asset.id,
          source: transfer.source,
          target: transfer.target,
          quantity: transfer.quantity.trim(),
          today: localDateString(),
          now: Date.now(),
        }),
      );
      // The dialog stays open: a host closes it on success, which would drop an unsaved mode.
      close();
      props.reloadHistory();
    } catch (failure) {
      setError(messageOf(failure, "Błąd transferu"));
    } finally {
      setMoving(false);
    }
  };

  const sellAccount = operation === "SELL" ? (form?.accountId ?? "") : "";
  const sellLimit = useMemo(
    () =>
      sellAccount && form
        ? sellLimitOf(assetId, sellAccount, form.date, form.quantity)
        : { available: null, exceeds: false },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [assetId, sellAccount, form?.date, form?.quantity, props.history],
  );
  const sellAvailable = sellLimit.available;
  const overLimit = sellLimit.exceeds;

  return (
    <section className="flex flex-col gap-2">
      <h3 className="font-medium">Szybkie operacje</h3>
      <div className="flex flex-wrap gap-2">
        <Button size="sm" variant="outline" data-testid="quick-buy-btn" onClick={() => open("BUY")}>
          Kup
        </Button>
        <Button
          size="sm"
          variant="outline"
          data-testid="quick-sell-btn"
          onClick={() => {
            open("SELL");
            props.reloadHistory();
          }}
        >
          Sprzedaj
        </Button>
        <Button
          size="sm"
          variant="outline"
          data-testid="quick-adjustment-btn"
          onClick={() => open("ADJUSTMENT")}
        >
          Korekta stanu
        </Button>
        {!details.valuedBond ? (
          <Button
            size="sm"
            variant="outline"
            data-testid="quick-dividend-btn"
            onClick={() => open("DIVIDEND")}
          >
            Dywidenda
          </Button>
        ) : null}
        {mode === "GRANULAR" ? (
          <Button
            size="sm"
            variant="outline"
            data-testid="quick-transfer-btn"
            onClick={() => open("TRANSFER")}
          >
            Transfer
          </Button>
        ) : null}
      </div>

      {operation && operation !== "TRANSFER" && form ? (
        <div data-testid="quick-op-form" className="flex flex-col gap-2 rounded-lg border p-3">
          <p className="font-medium">{HEADINGS[operation]}</p>
          {operation === "ADJUSTMENT" ? (
            <div className="flex items-center gap-2 text-sm">
              <span>Kierunek korekty</span>
              <Button
                size="sm"
                variant={form.direction === "increase" ? "default" : "outline"}
                data-testid="quick-op-adjust-increase"
                onClick={() => change({ direction: "increase" })}
              >
                + Zwiększ
              </Button>
              <Button
                size="sm"
                variant={form.direction === "decrease" ? "default" : "outline"}
                data-testid="quick-op-adjust-decrease"
                onClick={() => change({ direction: "decrease" })}
              >
                − Zmniejsz
              </Button>
            </div>
          ) : null}
          {operation === "DIVIDEND" ? (
            <Field bare label={`Kwota netto (${listing})`} htmlFor="quick-op-dividend-amount-input">
              <Input
                id="quick-op-dividend-amount-input"
                data-testid="quick-op-dividend-amount-input"
                inputMode="decimal"
                placeholder="np. 12,50"
                value={form.price}
                onChange={(e) => change({ price: e.target.value })}
              />
            </Field>
          ) : (
            <>
              <Field
                bare
                label={operation === "ADJUSTMENT" ? "Liczba jednostek" : "Ilość"}
                htmlFor="quick-op-quantity-input"
              >
                <Input
                  id="quick-op-quantity-input"
                  data-testid="quick-op-quantity-input"
                  inputMode="decimal"
                  placeholder="np. 1"
                  value={form.quantity}
                  onChange={(e) => change({ quantity: e.target.value })}
                />
              </Field>
              {operation !== "ADJUSTMENT" ? (
                <Field bare label={`Cena (${listing})`} htmlFor="quick-op-price-input">
                  <Input
                    id="quick-op-price-input"
                    data-testid="quick-op-price-input"
                    inputMode="decimal"
                    placeholder="np. 100"
                    value={form.price}
                    onChange={(e) => change({ price: e.target.value })}
                  />
                  {fifoWarning ? (
                    <p data-testid="quick-op-fifo-warning" className="text-xs text-amber-600">
                      {FIFO_WARNING}
                    </p>
                  ) : null}
                </Field>
              ) : null}
            </>
          )}
          <Field bare label="Data" htmlFor="quick-op-date-input">
            <Input
              id="quick-op-date-input"
              type="date"
              data-testid="quick-op-date-input"
              value={form.date}
              onChange={(e) => change({ date: e.target.value })}
            />
          </Field>
          <Field bare label="Konto" htmlFor="quick-op-account-select">
            <Select
              id="quick-op-account-select"
              data-testid="quick-op-account-select"
              value={form.accountId}
              disabled={busy || props.accountsLoading || (operation === "DIVIDEND" && form.toCash)}
              onChange={(e) => changeAccount(e.target.value)}
            >
              <option value="">Wybierz konto</option>
              {(operation === "DIVIDEND" ? assetAccounts : accounts).map((a) => (
                <option key={a.id} value={a.id}>
                  {a.name} ({a.currency})
                </option>
              ))}
            </Select>
            {sellAvailable !== null ? (
              <FieldHint data-testid="quick-op-available-qty">
                Dostępne na tym koncie: {formatNumberPl(sellAvailable, 4)} szt.
              </FieldHint>
            ) : null}
            {overLimit ? (
              <p data-testid="quick-op-overlimit-msg" className="text-xs text-destructive">
                Ilość przekracza stan posiadania na tym koncie.
              </p>
            ) : null}
          </Field>
          {granular ? (
            <Field bare label="Sub-portfel (wymagany)" htmlFor="quick-op-sub-portfolio-select">
              <SubPortfolioSelect
                id="quick-op-sub-portfolio-select"
                data-testid="quick-op-sub-portfolio-select"
                subPortfolios={subPortfolios}
                emptyLabel="Wybierz sub-portfel"
                value={form.subPortfolioId}
                onValueChange={(subPortfolioId) => change({ subPortfolioId })}
              />
            </Field>
          ) : (
            <FieldHint data-testid="quick-op-locked-notice">
              Portfel dziedziczony z ustawień aktywa (tryb globalny).
            </FieldHint>
          )}
          {operation === "DIVIDEND" ? (
            <>
              <label className="flex items-center gap-2 text-sm">
                <input
                  type="checkbox"
                  data-testid="quick-op-dividend-cash-checkbox"
                  disabled={cashAccounts.length === 0}
                  checked={form.toCash}
                  onChange={(e) => {
                    const inList = cashAccounts.some((a) => a.id === form.cashAccountId);
                    change({
                      toCash: e.target.checked,
                      cashAccountId: inList ? form.cashAccountId : (cashAccounts[0]?.id ?? ""),
                    });
                  }}
                />
                Wpłyń na konto gotówkowe
              </label>
              {cashAccounts.length === 0 ? (
                <FieldHint data-testid="quick-op-dividend-cash-hint">
                  Brak konta gotówkowego w PLN lub {listing} — dodaj je w zakładce Konta.
                </FieldHint>
              ) : null}
              {form.toCash ? (
                <Select
                  data-testid="quick-op-dividend-cash-account-select"
                  value={form.cashAccountId}
                  onChange={(e) => change({ cashAccountId: e.target.value })}
                >
                  {cashAccounts.map((a) => (
                    <option key={a.id} value={a.id}>
                      {a.name} ({a.currency})
                    </option>
                  ))}
                </Select>
              ) : null}
            </>
          ) : null}
          {operation === "BUY" ? (
            <FundingSelector
              compact
              testIdPrefix="quick-op-funding"
              external={form.external}
              onExternalChange={(external) => change({ external })}
              accountId={form.accountId}
              date={utcMidnight(form.date)}
              shortfall={shortfall}
              onTopUp={() => void submit(true)}
              disabled={busy}
            />
          ) : null}
          {operation === "ADJUSTMENT" ? (
            <FieldHint data-testid="quick-op-adjustment-note">
              Korekta nie wpływa na saldo konta gotówkowego.
            </FieldHint>
          ) : null}
          <FieldError message={error} data-testid="quick-op-error" />
          <div className="flex gap-2">
            <Button
              data-testid="quick-op-submit"
              disabled={busy || overLimit}
              onClick={() => void submit()}
            >
              {busy
                ? "Zapisywanie..."
                : operation === "DIVIDEND"
                  ? "Dodaj dywidendę"
                  : "Dodaj transakcję"}
            </Button>
            <Button variant="outline" data-testid="quick-op-cancel" onClick={close}>
              Anuluj
            </Button>
          </div>
        </div>
      ) : null}

      {operation === "TRANSFER" ? (
        <div data-testid="transfer-form" className="flex flex-col gap-2 rounded-lg border p-3">
          <p className="font-medium">Transfer między portfelami</p>
          <Field bare label="Z portfela" htmlFor="transfer-source-select">
            <Select
              id="transfer-source-select"
              data-testid="transfer-source-select"
              disabled={moving || props.historyLoading}
              value={transfer.source}
              onChange={(e) => setTransfer({ ...transfer, source: e.target.value })}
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
              pools.available !== null
                ? ` (Dostępne: ${formatNumberPl(pools.available, 0, 10)} szt.)`
                : ""
            }`}
            htmlFor="transfer-quantity-input"
          >
            <Input
              id="transfer-quantity-input"
              data-testid="transfer-quantity-input"
              inputMode="decimal"
              disabled={!transfer.source}
              value={transfer.quantity}
              onChange={(e) => setTransfer({ ...transfer, quantity: e.target.value })}
            />
          </Field>
          <Field bare label="Do portfela" htmlFor="transfer-target-select">
            <SubPortfolioSelect
              id="transfer-target-select"
              data-testid="transfer-target-select"
              subPortfolios={subPortfolios}
              emptyLabel="Wybierz portfel docelowy"
              value={transfer.target}
              onValueChange={(target) => setTransfer({ ...transfer, target })}
            >
              <option value={GENERAL_POOL}>Ogólny portfel (Nieprzypisane)</option>
            </SubPortfolioSelect>
          </Field>
          <FieldError message={error} data-testid="transfer-error" />
          <div className="flex gap-2">
            <Button
              data-testid="transfer-submit"
              disabled={!transferReady || moving}
              onClick={() => void submitTransfer()}
            >
              {moving ? "Przenoszenie..." : "Przenieś"}
            </Button>
            <Button variant="outline" data-testid="transfer-cancel" onClick={close}>
              Anuluj
            </Button>
          </div>
        </div>
      ) : null}
    </section>
  );
}
