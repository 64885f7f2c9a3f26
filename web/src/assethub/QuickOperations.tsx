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
  type SubPortfolio,
} from "../core";
import { localDateString, mutateDatabase } from "../lib/db";
import { MarketDataService } from "../market/market-data-service";
import { Button } from "../ui";
import { messageOf, transactionRate } from "./fx";
import { OperationForm } from "./OperationForm";
import { TransferForm } from "./TransferForm";
import {
  useQuickOperations,
  type OpForm,
  type Operation,
  type OperationStatus,
} from "./use-quick-operations";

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
  const [state, dispatch] = useQuickOperations();
  const { operation, form, transfer } = state;
  const request = useRef(0);
  const setStatus = (changes: Partial<OperationStatus>) => dispatch({ type: "status", changes });
  const listing = details.listingCurrency;
  const cashAccounts = accounts.filter(
    (a) => a.type === "CASH" && (a.currency === "PLN" || a.currency === listing),
  );
  const assetAccounts = accounts.filter((a) => a.type !== "CASH" && a.type !== "LIABILITY");

  const change = (changes: Partial<OpForm>) => dispatch({ type: "change", changes });

  const open = (next: Operation) => {
    const ticket = ++request.current;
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
    const begin = (form: OpForm) => dispatch({ type: "open", operation: next, form });
    begin(initial);
    if (next === "TRANSFER") {
      props.reloadHistory();
      return;
    }
    if (next !== "BUY" && next !== "SELL") return;
    if (details.valuedBond) {
      const price = next === "BUY" ? "100" : saleProposal(inventory, initial.accountId).price;
      begin({ ...initial, price });
      return;
    }
    if (details.isManual) {
      if (details.latestManualClose) begin({ ...initial, price: details.latestManualClose.close });
      return;
    }
    // A lookup that finishes after a newer opening is dropped.
    MarketDataService.getInstance()
      .getLatestPrice(details.asset.ticker, { type: details.asset.type, isManual: false })
      .then((latest) => {
        if (request.current !== ticket) return;
        dispatch({ type: "propose", price: String(latest.price) });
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
      if (price) dispatch({ type: "propose", price });
    }
  }

  const fifoWarning = useMemo(
    () => operation === "SELL" && saleProposal(inventory, form?.accountId ?? "").fifoWarning,
    [operation, inventory, form?.accountId],
  );

  const close = () => {
    request.current += 1;
    dispatch({ type: "close" });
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
    setStatus({ busy: true, error: null });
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
          setStatus({ shortfall: outcome.shortfall });
          return;
        }
      }
      close();
      props.onSuccess();
    } catch (failure) {
      setStatus({
        error: messageOf(
          failure,
          operation === "DIVIDEND" ? "Błąd zapisu dywidendy" : "Błąd zapisu transakcji",
        ),
      });
    } finally {
      setStatus({ busy: false });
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
    setStatus({ moving: true, error: null });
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
      setStatus({ error: messageOf(failure, "Błąd transferu") });
    } finally {
      setStatus({ moving: false });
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
        <OperationForm
          operation={operation}
          form={form}
          status={state}
          listing={listing}
          accounts={accounts}
          assetAccounts={assetAccounts}
          cashAccounts={cashAccounts}
          accountsLoading={props.accountsLoading}
          subPortfolios={subPortfolios}
          granular={granular}
          fifoWarning={fifoWarning}
          sellAvailable={sellAvailable}
          overLimit={overLimit}
          change={change}
          changeAccount={changeAccount}
          onSubmit={(topUp) => void submit(topUp)}
          onClose={close}
        />
      ) : null}

      {operation === "TRANSFER" ? (
        <TransferForm
          transfer={transfer}
          dispatch={dispatch}
          sources={sources}
          available={pools.available}
          ready={transferReady}
          moving={state.moving}
          historyLoading={props.historyLoading}
          subPortfolios={subPortfolios}
          error={state.error}
          onSubmit={() => void submitTransfer()}
          onClose={close}
        />
      ) : null}
    </section>
  );
}
