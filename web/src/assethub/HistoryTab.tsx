// "Historia Transakcji": the asset's purchases, sales, corrections and dividends, newest first,
// with the NBP T-1 rate of foreign rows and the edit, split and delete panels.
import { useState } from "react";
import {
  closeAsRowPrice,
  deleteBuyWithFunding,
  detectFundingMode,
  editAssetTransaction,
  readTypedNumber,
  splitAssetTransaction,
  type Account,
  type AssetHubDetails,
  type HistoryRow,
  type ManagementMode,
  type MoneyAmount,
  type SubPortfolio,
} from "../core";
import { SubPortfolioSelect } from "../lib/accounts";
import { earlierCalendarDate, localDateString, mutateDatabase } from "../lib/db";
import { formatDatePl } from "../lib/format/dates";
import { FundingSelector } from "../lib/funding/FundingSelector";
import { hasPriceHistory, historicalClose } from "../market/closes";
import {
  AlertDialog,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  Field,
  FieldError,
  FieldHint,
  Input,
  Select,
} from "../ui";
import { formatNumberPl, messageOf, transactionRate, utcDate } from "./fx";
import { useTaxFxRates } from "./use-tax-fx-rates";

export interface HistoryTabProps {
  details: AssetHubDetails;
  mode: ManagementMode;
  rows: HistoryRow[];
  loading: boolean;
  reload: () => void;
  accounts: Account[];
  subPortfolios: SubPortfolio[];
}

interface EditForm {
  row: HistoryRow;
  date: string;
  price: string;
  quantity: string;
  fee: string;
  accountId: string;
  subPortfolioId: string;
  external: boolean;
  closeDate: string | null;
}

const utcMidnight = (date: string) => Date.parse(`${date}T00:00:00Z`);

function editFormOf(row: HistoryRow): EditForm {
  let external = false;
  if (row.type === "BUY") {
    try {
      external = detectFundingMode(row.id) === "EXTERNAL";
    } catch {
      external = false;
    }
  }
  return {
    row,
    date: utcDate(row.date),
    price: row.type === "DIVIDEND" ? (row.netAmount ?? row.price) : row.price,
    quantity: row.quantity,
    fee: row.fee,
    accountId: row.accountId,
    subPortfolioId: row.subPortfolioId ?? "",
    external,
    closeDate: null,
  };
}

export function HistoryTab(props: HistoryTabProps) {
  const { details, rows, accounts, subPortfolios } = props;
  const granular = props.mode === "GRANULAR";
  const taxRates = useTaxFxRates(rows);
  const [editState, setEdit] = useState<EditForm | null>(null);
  const [editError, setEditError] = useState<string | null>(null);
  const [shortfall, setShortfall] = useState<MoneyAmount | null>(null);
  const [saving, setSaving] = useState(false);
  const [fetching, setFetching] = useState(false);
  const [splitState, setSplit] = useState<HistoryRow | null>(null);
  const [part1, setPart1] = useState("");
  const [splitError, setSplitError] = useState<string | null>(null);
  const [splitting, setSplitting] = useState(false);
  const [deleting, setDeleting] = useState<HistoryRow | null>(null);
  const [deleteBusy, setDeleteBusy] = useState(false);
  const [deleteError, setDeleteError] = useState<string | null>(null);

  // A row that is gone from the list cannot stay open.
  const edit = editState && rows.some((r) => r.id === editState.row.id) ? editState : null;
  const split = splitState && rows.some((r) => r.id === splitState.id) ? splitState : null;

  const showPnl = details.isManual && details.latestManualClose !== null;
  const latestClose = Number(details.latestManualClose?.close ?? "0");

  const change = (changes: Partial<EditForm>) => {
    if (edit) setEdit({ ...edit, ...changes });
    setShortfall(null);
  };

  const fetchClose = async () => {
    if (!edit) return;
    setFetching(true);
    setEditError(null);
    const notFound = `Nie znaleziono ceny zamknięcia dla ${edit.date} — wpisz cenę ręcznie`;
    try {
      const close = await historicalClose(details.asset.ticker, edit.date);
      if (!close) {
        setEditError(notFound);
        return;
      }
      // A minor unit turns into its major currency in the core; another currency is refused.
      let text: string;
      try {
        text = closeAsRowPrice(close.close, close.currency, edit.row.currency);
      } catch (failure) {
        setEditError(messageOf(failure, notFound));
        return;
      }
      setEdit({ ...edit, price: text, closeDate: close.date !== edit.date ? close.date : null });
    } catch (failure) {
      console.error("Close lookup failed:", failure);
      setEditError(notFound);
    } finally {
      setFetching(false);
    }
  };

  const saveEdit = async (topUp = false) => {
    if (!edit) return;
    setSaving(true);
    setEditError(null);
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
        setShortfall(outcome.shortfall);
        return;
      }
      setEdit(null);
      props.reload();
    } catch (failure) {
      setEditError(messageOf(failure, "Błąd zapisu"));
    } finally {
      setSaving(false);
    }
  };

  const confirmSplit = async () => {
    if (!split) return;
    setSplitting(true);
    setSplitError(null);
    try {
      await mutateDatabase(() => splitAssetTransaction(split.id, part1, Date.now()));
      setSplit(null);
      props.reload();
    } catch (failure) {
      setSplitError(messageOf(failure, "Błąd podziału"));
    } finally {
      setSplitting(false);
    }
  };

  const confirmDelete = async () => {
    if (!deleting) return;
    setDeleteBusy(true);
    try {
      await mutateDatabase(() => deleteBuyWithFunding(deleting.id));
      setDeleting(null);
      props.reload();
    } catch (failure) {
      // The confirmation stays open, with the core's reason when it refused.
      console.error("Delete failed:", failure);
      setDeleteError(messageOf(failure, "Nie udało się usunąć transakcji"));
    } finally {
      setDeleteBusy(false);
    }
  };

  const part2 = (() => {
    if (!split) return "—";
    const q1 = readTypedNumber(part1);
    if (q1 === null) return "—";
    return formatNumberPl(Number(split.quantity) - Number(q1), 0, 10);
  })();

  const closeButtonEnabled =
    edit !== null &&
    (details.ownSourced ||
      (!details.isManual && !details.treasuryBond && hasPriceHistory(details.asset.ticker))) &&
    edit.date !== "" &&
    edit.date < earlierCalendarDate();

  const dividendAccounts = accounts.filter(
    (a) =>
      (a.type !== "CASH" && a.type !== "LIABILITY") ||
      (a.type === "CASH" && (a.currency === "PLN" || a.currency === edit?.row.currency)),
  );

  if (props.loading && rows.length === 0) return <p>Ładowanie...</p>;
  if (rows.length === 0) {
    return (
      <p data-testid="history-empty-state" className="text-sm text-muted-foreground">
        Brak transakcji dla tego aktywa.
      </p>
    );
  }

  return (
    <div className="flex flex-col gap-3">
      <div className="overflow-x-auto">
        <table className="w-full text-sm">
          <thead>
            <tr className="text-left">
              <th>Data</th>
              <th>Typ</th>
              <th>Cena</th>
              <th>Ilość</th>
              <th>Konto</th>
              {showPnl ? <th>P&amp;L</th> : null}
              <th>Akcje</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => {
              const rate = taxRates.get(row.id);
              const pnl =
                showPnl && row.type !== "DIVIDEND"
                  ? (latestClose - Number(row.price)) * Number(row.quantity)
                  : null;
              return (
                <tr key={row.id} data-testid={`history-tx-row-${row.id}`} className="border-t">
                  <td>{new Date(row.date).toLocaleDateString("pl-PL")}</td>
                  <td>{row.type === "DIVIDEND" ? "Dywidenda" : row.type}</td>
                  <td data-testid={`history-tx-price-${row.id}`}>
                    {row.type === "DIVIDEND"
                      ? `${formatNumberPl(row.netAmount ?? row.price, 0, 10)} ${row.currency}`
                      : formatNumberPl(row.price, 0, 10)}
                    {row.currency !== "PLN" ? (
                      <div
                        data-testid={`history-tx-tax-fx-${row.id}`}
                        className="text-xs text-muted-foreground"
                        title={rate === "missing" ? "Brak kursu NBP — spróbuj później" : undefined}
                      >
                        {rate === undefined
                          ? "NBP T-1: …"
                          : rate === "missing"
                            ? "NBP T-1: —"
                            : `NBP T-1: ${formatNumberPl(rate.rate, 4)} (${formatDatePl(rate.date)})`}
                      </div>
                    ) : null}
                  </td>
                  <td>{row.type === "DIVIDEND" ? "—" : formatNumberPl(row.quantity, 0, 10)}</td>
                  <td data-testid={`history-tx-account-${row.id}`}>
                    {row.accountName ?? row.accountId}
                  </td>
                  {showPnl ? (
                    <td
                      className={
                        pnl === null
                          ? ""
                          : pnl > 0
                            ? "text-success"
                            : pnl < 0
                              ? "text-destructive"
                              : ""
                      }
                    >
                      {pnl === null ? "" : formatNumberPl(pnl, 2)}
                    </td>
                  ) : null}
                  <td className="flex gap-1">
                    <Button
                      size="sm"
                      variant="ghost"
                      data-testid={`history-edit-btn-${row.id}`}
                      onClick={() => {
                        setSplit(null);
                        setEditError(null);
                        setShortfall(null);
                        setEdit(editFormOf(row));
                      }}
                    >
                      Edytuj
                    </Button>
                    {row.type === "BUY" ? (
                      <Button
                        size="sm"
                        variant="ghost"
                        data-testid={`history-split-btn-${row.id}`}
                        onClick={() => {
                          setEdit(null);
                          setSplitError(null);
                          setPart1("");
                          setSplit(row);
                        }}
                      >
                        Podziel
                      </Button>
                    ) : null}
                    <Button
                      size="sm"
                      variant="ghost"
                      aria-label="Usuń transakcję"
                      data-testid={`history-delete-btn-${row.id}`}
                      onClick={() => {
                        setDeleteError(null);
                        setDeleting(row);
                      }}
                    >
                      ✕
                    </Button>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>

      {edit ? (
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
              onClick={() => setEdit(null)}
            >
              Anuluj
            </Button>
          </div>
        </div>
      ) : null}

      {split ? (
        <div data-testid="split-panel" className="flex flex-col gap-2 rounded-lg border p-3">
          <p className="font-medium">
            Podziel transakcję (łącznie: {formatNumberPl(split.quantity, 0, 10)})
          </p>
          <Field bare label="Część 1 (ilość)" htmlFor="split-qty1-input">
            <Input
              id="split-qty1-input"
              data-testid="split-qty1-input"
              inputMode="decimal"
              placeholder="np. 3"
              value={part1}
              onChange={(e) => setPart1(e.target.value)}
            />
          </Field>
          <p className="text-sm">
            Część 2 (obliczona): <span data-testid="split-qty2-display">{part2}</span>
          </p>
          <FieldError message={splitError} data-testid="split-error" />
          <div className="flex gap-2">
            <Button
              data-testid="split-confirm-btn"
              disabled={splitting || part1.trim() === ""}
              onClick={() => void confirmSplit()}
            >
              {splitting ? "Dzielenie..." : "Podziel"}
            </Button>
            <Button variant="outline" data-testid="split-cancel-btn" onClick={() => setSplit(null)}>
              Anuluj
            </Button>
          </div>
        </div>
      ) : null}

      <AlertDialog
        open={deleting !== null}
        onOpenChange={(next) => {
          if (!next && !deleteBusy) setDeleting(null);
        }}
      >
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Usuń transakcję</AlertDialogTitle>
            <AlertDialogDescription>
              Czy na pewno chcesz usunąć tę transakcję? Tej operacji nie można cofnąć.
            </AlertDialogDescription>
          </AlertDialogHeader>
          <FieldError message={deleteError} data-testid="delete-error" />
          <AlertDialogFooter>
            <Button
              variant="outline"
              data-testid="delete-cancel-btn"
              disabled={deleteBusy}
              onClick={() => setDeleting(null)}
            >
              Anuluj
            </Button>
            <Button
              variant="destructive"
              data-testid="delete-confirm-btn"
              disabled={deleteBusy}
              onClick={() => void confirmDelete()}
            >
              {deleteBusy ? "Usuwanie..." : "Usuń"}
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </div>
  );
}
