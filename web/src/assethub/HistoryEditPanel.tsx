// The edit panel of one history row: its date, price or amount, quantity, fee, account,
// sub-portfolio and funding, and the close of the chosen date as its price.
import {
  closeAsRowPrice,
  editAssetTransaction,
  type Account,
  type AssetHubDetails,
  type SubPortfolio,
} from "../core";
import { SubPortfolioSelect } from "../lib/accounts";
import { earlierCalendarDate, localDateString, mutateDatabase } from "../lib/db";
import { FundingSelector } from "../lib/funding/FundingSelector";
import { hasPriceHistory, historicalClose } from "../market/closes";
import { Button, Field, FieldError, FieldHint, Input, Select } from "../ui";
import { messageOf, transactionRate, utcDate } from "./fx";
import type { EditForm, EditStatus, HistoryTabDispatch } from "./use-history-tab";

const utcMidnight = (date: string) => Date.parse(`${date}T00:00:00Z`);

export interface HistoryEditPanelProps extends EditStatus {
  edit: EditForm;
  dispatch: HistoryTabDispatch;
  details: AssetHubDetails;
  accounts: Account[];
  subPortfolios: SubPortfolio[];
  granular: boolean;
  reload: () => void;
}

export function HistoryEditPanel({
  edit,
  editError,
  shortfall,
  saving,
  fetching,
  dispatch,
  details,
  accounts,
  subPortfolios,
  granular,
  reload,
}: HistoryEditPanelProps) {
  const setStatus = (changes: Partial<EditStatus>) => dispatch({ type: "editStatus", changes });
  const change = (changes: Partial<EditForm>) => dispatch({ type: "changeEdit", changes });

  const fetchClose = async () => {
    setStatus({ fetching: true, editError: null });
    const notFound = `Nie znaleziono ceny zamknięcia dla ${edit.date} — wpisz cenę ręcznie`;
    try {
      const close = await historicalClose(details.asset.ticker, edit.date);
      if (!close) {
        setStatus({ editError: notFound });
        return;
      }
      // A minor unit turns into its major currency in the core; another currency is refused.
      let text: string;
      try {
        text = closeAsRowPrice(close.close, close.currency, edit.row.currency);
      } catch (failure) {
        setStatus({ editError: messageOf(failure, notFound) });
        return;
      }
      dispatch({
        type: "edit",
        form: { ...edit, price: text, closeDate: close.date !== edit.date ? close.date : null },
      });
    } catch (failure) {
      console.error("Close lookup failed:", failure);
      setStatus({ editError: notFound });
    } finally {
      setStatus({ fetching: false });
    }
  };

  const saveEdit = async (topUp = false) => {
    setStatus({ saving: true, editError: null });
    try {
      const row = edit.row;
      let fxRate: string | null = null;
      const dateChanged = edit.date !== utcDate(row.date);
      if (
        row.type !== "PRICE_ADJUSTMENT" &&
        row.currency !== "PLN" &&
        dateChanged &&
        /^\d{4}-\d{2}-\d{2}$/.test(edit.date)
      ) {
        try {
          fxRate = await transactionRate(row.currency, edit.date);
        } catch (failure) {
          console.error("FX lookup failed:", failure);
          throw new Error(`Brak kursu NBP ${row.currency} dla ${edit.date} — nie zapisano zmian`);
        }
      }
      const outcome = await mutateDatabase(() =>
        editAssetTransaction({
          id: row.id,
          date: edit.date,
          price: edit.price,
          quantity: edit.quantity,
          fee: edit.fee,
          accountId: edit.accountId,
          subPortfolioId: edit.subPortfolioId || null,
          granular,
          fxRate,
          fundFromOutside: edit.external,
          topUp,
          today: localDateString(),
          now: Date.now(),
        }),
      );
      if (outcome.status === "shortfall") {
        setStatus({ shortfall: outcome.shortfall });
        return;
      }
      dispatch({ type: "edit", form: null });
      reload();
    } catch (failure) {
      setStatus({ editError: messageOf(failure, "Błąd zapisu") });
    } finally {
      setStatus({ saving: false });
    }
  };

  const closeButtonEnabled =
    (details.ownSourced ||
      (!details.isManual && !details.treasuryBond && hasPriceHistory(details.asset.ticker))) &&
    edit.date !== "" &&
    edit.date < earlierCalendarDate();

  const dividendAccounts = accounts.filter(
    (a) =>
      (a.type !== "CASH" && a.type !== "LIABILITY") ||
      (a.type === "CASH" && (a.currency === "PLN" || a.currency === edit.row.currency)),
  );

  return (
    <div data-testid="history-edit-panel" className="flex flex-col gap-2 rounded-lg border p-3">
      <p className="font-medium">Edytuj transakcję</p>
      <Field bare label="Data" htmlFor="history-edit-date">
        <Input
          id="history-edit-date"
          type="date"
          data-testid="history-edit-date"
          value={edit.date}
          onChange={(e) => change({ date: e.target.value, closeDate: null })}
        />
      </Field>
      {edit.row.type === "DIVIDEND" ? (
        <Field
          bare
          label={`Kwota netto (${edit.row.currency})`}
          htmlFor="history-edit-dividend-amount"
        >
          <Input
            id="history-edit-dividend-amount"
            data-testid="history-edit-dividend-amount"
            inputMode="decimal"
            value={edit.price}
            onChange={(e) => change({ price: e.target.value })}
          />
        </Field>
      ) : (
        <>
          <Field bare label={`Cena (${edit.row.currency})`} htmlFor="history-edit-price">
            <Input
              id="history-edit-price"
              data-testid="history-edit-price"
              inputMode="decimal"
              value={edit.price}
              onChange={(e) => change({ price: e.target.value, closeDate: null })}
            />
            {edit.closeDate ? (
              <FieldHint data-testid="history-edit-close-date">
                zamknięcie z {edit.closeDate}
              </FieldHint>
            ) : null}
          </Field>
          <Field bare label="Ilość" htmlFor="history-edit-quantity">
            <Input
              id="history-edit-quantity"
              data-testid="history-edit-quantity"
              value={edit.quantity}
              onChange={(e) => change({ quantity: e.target.value })}
            />
          </Field>
        </>
      )}
      {edit.row.type === "BUY" || edit.row.type === "SELL" ? (
        <>
          <Field bare label={`Prowizja (${edit.row.currency})`} htmlFor="history-edit-fee">
            <Input
              id="history-edit-fee"
              data-testid="history-edit-fee"
              inputMode="decimal"
              value={edit.fee}
              onChange={(e) => change({ fee: e.target.value })}
            />
          </Field>
          <Button
            size="sm"
            variant="outline"
            data-testid="history-edit-fetch-close"
            disabled={!closeButtonEnabled || fetching}
            onClick={() => void fetchClose()}
          >
            {fetching ? "Pobieranie..." : "Cena zamknięcia z tej daty"}
          </Button>
        </>
      ) : null}
      <Field bare label="Konto" htmlFor="history-edit-account">
        <Select
          id="history-edit-account"
          data-testid="history-edit-account"
          value={edit.accountId}
          onChange={(e) => change({ accountId: e.target.value })}
        >
          <option value="">Wybierz konto</option>
          {(edit.row.type === "DIVIDEND" ? dividendAccounts : accounts).map((a) => (
            <option key={a.id} value={a.id}>
              {a.name} ({a.currency})
            </option>
          ))}
        </Select>
      </Field>
      {granular ? (
        <Field bare label="Sub-portfel" htmlFor="history-edit-sub-portfolio">
          <SubPortfolioSelect
            id="history-edit-sub-portfolio"
            data-testid="history-edit-sub-portfolio"
            subPortfolios={subPortfolios}
            emptyLabel="Wybierz sub-portfel"
            value={edit.subPortfolioId}
            onValueChange={(subPortfolioId) => change({ subPortfolioId })}
          />
        </Field>
      ) : null}
      {edit.row.type === "BUY" ? (
        <FundingSelector
          compact
          testIdPrefix="history-edit-funding"
          external={edit.external}
          onExternalChange={(external) => change({ external })}
          accountId={edit.accountId}
          date={utcMidnight(edit.date)}
          excludedPurchaseId={edit.row.id}
          shortfall={shortfall}
          onTopUp={() => void saveEdit(true)}
          disabled={saving}
        />
      ) : null}
      <FieldError message={editError} data-testid="history-edit-error" />
      <div className="flex gap-2">
        <Button
          data-testid="history-edit-save"
          disabled={saving || fetching || !edit.accountId || (granular && !edit.subPortfolioId)}
          onClick={() => void saveEdit()}
        >
          Zapisz
        </Button>
        <Button
          variant="outline"
          data-testid="history-edit-cancel"
          onClick={() => dispatch({ type: "edit", form: null })}
        >
          Anuluj
        </Button>
      </div>
    </div>
  );
}
