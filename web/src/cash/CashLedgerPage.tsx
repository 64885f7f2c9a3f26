// The cash ledger at "/portfolio/gotowka": every cash-moving transaction with the account balance
// after it, newest first; plain deposits and withdrawals are edited or deleted here, with a
// warning before a change that takes a balance below zero.
import { Pencil, Trash2 } from "lucide-react";
import { useCallback, useEffect, useId, useRef, useState } from "react";
import { useNavigate } from "react-router";
import { UI_TEXTS, fillText } from "../lib/texts";
import type { CashLedgerRow, CashMovementValues, MoneyAmount, NegativeBalance } from "../core";
import { isoDateUtc } from "../lib/db";
import { formatMoney } from "../lib/format/money";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  BaseCard,
  Button,
  DestructiveConfirmDialog,
  Dialog,
  DialogContent,
  DialogHeader,
  DialogTitle,
  Field,
  FieldError,
  Select,
  Skeleton,
  mergeClasses,
} from "../ui";
import { CashForm } from "./CashForm";
import { deleteCashMovement } from "./cash-movements";
import { formatDateShortPl } from "../portfolio/helpers";
import { PortfolioViewSwitch, type PortfolioViewKind } from "../portfolio/PortfolioViewSwitch";
import { useAccountSelection } from "../portfolio/use-account-selection";
import { useCashLedger } from "./use-cash-ledger";

const T = UI_TEXTS.PL.CASH_LEDGER;

const money = (value: MoneyAmount) => formatMoney(value.amount, value.currency);
const isNegative = (value: MoneyAmount) => value.amount.startsWith("-");
const signed = (value: MoneyAmount) => (isNegative(value) ? "" : "+") + money(value);
const absolute = (value: MoneyAmount) =>
  money({ ...value, amount: value.amount.replace(/^-/, "") });
const rowDate = (row: CashLedgerRow) => formatDateShortPl(isoDateUtc(row.tx.date));

function warningText(negative: NegativeBalance, selectedId: string | null): string {
  const amount = money(negative.amount);
  const date = formatDateShortPl(negative.date);
  return negative.accountId === selectedId
    ? fillText(T.NEGATIVE_WARNING, { amount, date })
    : fillText(T.NEGATIVE_WARNING_ACCOUNT, { account: negative.accountName, amount, date });
}

function NegativeWarning({ text }: { text: string }) {
  return (
    <span className="block font-medium text-destructive" data-testid="cash-ledger-negative-warning">
      {text}
    </span>
  );
}

function LedgerRow({
  row,
  showAccount,
  onEdit,
  onDelete,
}: {
  row: CashLedgerRow;
  showAccount: boolean;
  onEdit: (row: CashLedgerRow) => void;
  onDelete: (row: CashLedgerRow) => void;
}) {
  const label = T.KINDS[row.kind];
  const detail = row.assetName ?? row.tx.notes;
  const title =
    row.kind === "TOP_UP"
      ? fillText(T.TOP_UP_DESCRIPTION, { asset: row.assetName ?? "—" })
      : detail
        ? `${label} · ${detail}`
        : label;
  return (
    <li
      className="flex items-start justify-between gap-3 border-b py-3 last:border-b-0"
      data-testid={`cash-ledger-row-${row.tx.id}`}
    >
      <div className="min-w-0">
        <p className="truncate font-medium">{title}</p>
        <p className="text-sm text-muted-foreground">
          {rowDate(row)}
          {showAccount ? ` · ${row.account.name}` : ""}
        </p>
      </div>
      <div className="flex items-start gap-2">
        <div className="text-right">
          <p
            data-testid="cash-ledger-amount"
            className={mergeClasses(
              "font-semibold tabular-nums",
              isNegative(row.delta) ? "text-destructive" : "text-green-700 dark:text-green-400",
            )}
          >
            {signed(row.delta)}
          </p>
          {row.fee && (
            <p className="text-xs text-muted-foreground" data-testid="cash-ledger-fee">
              {fillText(T.FEE, { fee: money(row.fee) })}
            </p>
          )}
          <p
            data-testid="cash-ledger-balance"
            className={mergeClasses(
              "text-sm tabular-nums",
              isNegative(row.balanceAfter) ? "text-destructive" : "text-muted-foreground",
            )}
          >
            {`${T.BALANCE} ${money(row.balanceAfter)}`}
          </p>
        </div>
        {row.editable && (
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={T.EDIT}
            title={T.EDIT}
            data-testid={`cash-ledger-edit-${row.tx.id}`}
            onClick={() => onEdit(row)}
          >
            <Pencil />
          </Button>
        )}
        {row.deletable && (
          <Button
            variant="ghost"
            size="icon-sm"
            aria-label={T.DELETE}
            title={T.DELETE}
            data-testid={`cash-ledger-delete-${row.tx.id}`}
            onClick={() => onDelete(row)}
          >
            <Trash2 />
          </Button>
        )}
      </div>
    </li>
  );
}

/** A question whether to save despite a negative balance, answered once. */
interface SaveQuestion {
  text: string;
  answer: (goOn: boolean) => void;
}

export function CashLedgerPage() {
  const navigate = useNavigate();
  const { selectedId, select, accounts, pending } = useAccountSelection();
  const ledger = useCashLedger(pending ? null : selectedId);
  const { checkNegative } = ledger;
  const [dividendsOnly, setDividendsOnly] = useState(false);
  const [editing, setEditing] = useState<CashLedgerRow | null>(null);
  const [editError, setEditError] = useState<string | null>(null);
  const [question, setQuestion] = useState<SaveQuestion | null>(null);
  const [deleting, setDeleting] = useState<{ row: CashLedgerRow; warning: string | null } | null>(
    null,
  );
  const [deleteBusy, setDeleteBusy] = useState(false);
  const [deleteError, setDeleteError] = useState<string | null>(null);
  const accountSelectId = useId();

  // A question still open is answered with stop when it is replaced or the page goes away.
  const questionRef = useRef<SaveQuestion | null>(null);
  const ask = useCallback((text: string) => {
    questionRef.current?.answer(false);
    return new Promise<boolean>((resolve) => {
      const next: SaveQuestion = {
        text,
        answer: (goOn) => {
          if (questionRef.current === next) questionRef.current = null;
          setQuestion((open) => (open === next ? null : open));
          resolve(goOn);
        },
      };
      questionRef.current = next;
      setQuestion(next);
    });
  }, []);
  useEffect(() => () => questionRef.current?.answer(false), []);

  const onSelectView = (view: PortfolioViewKind) => {
    if (view === "positions") {
      void navigate(
        selectedId ? `/portfolio?account=${encodeURIComponent(selectedId)}` : "/portfolio",
        { replace: true },
      );
    } else if (view === "structure") {
      void navigate("/portfolio?widok=struktura", { replace: true });
    }
  };

  const beforeSave = useCallback(
    async (next: CashMovementValues) => {
      if (!editing) return false;
      const negative = checkNegative({ kind: "edit", txId: editing.tx.id, next });
      if (!negative) return true;
      return ask(warningText(negative, selectedId));
    },
    [editing, checkNegative, ask, selectedId],
  );

  const openDelete = (row: CashLedgerRow) => {
    setDeleteError(null);
    let warning: string | null = null;
    try {
      const negative = checkNegative({ kind: "delete", txId: row.tx.id });
      warning = negative ? warningText(negative, selectedId) : null;
    } catch (error) {
      console.error("[CASH_LEDGER] Balance check failed:", error);
    }
    setDeleting({ row, warning });
  };

  const confirmDelete = async () => {
    if (!deleting) return;
    setDeleteBusy(true);
    try {
      await deleteCashMovement(deleting.row.tx.id);
      setDeleting(null);
    } catch (error) {
      setDeleteError(error instanceof Error && error.message ? error.message : "Nieznany błąd");
    } finally {
      setDeleteBusy(false);
    }
  };

  const rows = dividendsOnly
    ? ledger.rows.filter((row) => row.kind === "DIVIDEND" || row.kind === "INTEREST")
    : ledger.rows;
  const showSkeleton = ledger.loading || pending;

  return (
    <div className="flex flex-col gap-4" data-testid="cash-ledger-page">
      <PortfolioViewSwitch active="ledger" onSelect={onSelectView} />
      <div>
        <h2 className="font-heading text-2xl font-semibold">{T.TITLE}</h2>
        <p className="text-sm text-muted-foreground">{T.SUBTITLE}</p>
      </div>
      <div className="flex flex-wrap items-end gap-3">
        <Field label={T.ACCOUNT_LABEL} htmlFor={accountSelectId}>
          <Select
            id={accountSelectId}
            data-testid="cash-ledger-account-select"
            value={selectedId ?? ""}
            onChange={(event) => select(event.target.value || null)}
          >
            <option value="">{T.ALL_ACCOUNTS}</option>
            {accounts.map((a) => (
              <option key={a.id} value={a.id}>
                {`${a.name} · ${a.type}`}
              </option>
            ))}
          </Select>
        </Field>
        <Button
          type="button"
          variant={dividendsOnly ? "default" : "outline"}
          aria-pressed={dividendsOnly}
          data-testid="cash-ledger-dividend-filter"
          onClick={() => setDividendsOnly((on) => !on)}
        >
          {T.DIVIDEND_FILTER}
        </Button>
      </div>
      <BaseCard>
        {ledger.error ? (
          <p className="text-destructive" role="alert" data-testid="cash-ledger-error">
            {`${T.LOAD_ERROR}: ${ledger.error}`}
          </p>
        ) : showSkeleton ? (
          <Skeleton className="h-24 w-full" data-testid="cash-ledger-skeleton" />
        ) : rows.length === 0 ? (
          <p className="text-muted-foreground" data-testid="cash-ledger-empty">
            {dividendsOnly ? T.EMPTY_FILTERED : T.EMPTY}
          </p>
        ) : (
          <ul data-testid="cash-ledger">
            {rows.map((row) => (
              <LedgerRow
                key={row.tx.id}
                row={row}
                showAccount={selectedId === null}
                onEdit={(target) => {
                  setEditError(null);
                  setEditing(target);
                }}
                onDelete={openDelete}
              />
            ))}
          </ul>
        )}
      </BaseCard>

      <Dialog
        open={editing !== null}
        onOpenChange={(open) => {
          if (!open) setEditing(null);
        }}
      >
        <DialogContent data-testid="cash-ledger-edit-dialog">
          <DialogHeader>
            <DialogTitle>{T.EDIT_TITLE}</DialogTitle>
          </DialogHeader>
          {editing && (
            <CashForm
              key={editing.tx.id}
              editing={editing.tx}
              onBeforeSave={beforeSave}
              onSuccess={() => setEditing(null)}
              onError={setEditError}
            />
          )}
          <FieldError message={editError} data-testid="cash-ledger-edit-error" />
        </DialogContent>
      </Dialog>

      <AlertDialog
        open={question !== null}
        onOpenChange={(open) => {
          if (!open) question?.answer(false);
        }}
      >
        <AlertDialogContent data-testid="cash-ledger-save-anyway">
          <AlertDialogHeader>
            <AlertDialogTitle>{T.SAVE_ANYWAY_TITLE}</AlertDialogTitle>
            <AlertDialogDescription>
              {question && <NegativeWarning text={question.text} />}
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel onClick={() => question?.answer(false)}>
              {T.CANCEL}
            </AlertDialogCancel>
            <Button data-testid="cash-ledger-confirm-save" onClick={() => question?.answer(true)}>
              {T.SAVE_ANYWAY}
            </Button>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>

      <DestructiveConfirmDialog
        open={deleting !== null}
        busy={deleteBusy}
        onOpenChange={(open) => {
          if (!open) setDeleting(null);
        }}
        onConfirm={() => void confirmDelete()}
        title={T.DELETE_TITLE}
        confirmLabel={T.DELETE}
        busyLabel="Usuwanie..."
        confirmTestId="cash-ledger-confirm-delete"
        contentTestId="cash-ledger-delete-dialog"
      >
        {deleting && (
          <>
            <span className="block">
              {fillText(T.DELETE_CONFIRM, {
                kind: T.KINDS[deleting.row.kind],
                amount: absolute(deleting.row.delta),
                date: rowDate(deleting.row),
              })}
            </span>
            {deleting.warning && <NegativeWarning text={deleting.warning} />}
            {deleteError && (
              <span
                className="block text-destructive"
                role="alert"
                data-testid="cash-ledger-delete-error"
              >
                {deleteError}
              </span>
            )}
          </>
        )}
      </DestructiveConfirmDialog>
    </div>
  );
}
