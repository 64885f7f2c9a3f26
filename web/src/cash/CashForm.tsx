// The cash form: records a deposit or a withdrawal on an account, or edits an existing one. It
// shows no error of its own; every failure text goes to the host through onError.
import { useEffect, useId, useMemo, useRef, useState, type FormEvent } from "react";
import type { Account, CashLedgerTransaction, CashMovementType, CashMovementValues } from "../core";
import { SubPortfolioSelect, useAccounts, useSubPortfolios } from "../lib/accounts";
import { initializeDatabase, isoDateUtc, localDateString } from "../lib/db";
import { Button, Field, Input, Select, mergeClasses } from "../ui";
import { insertCashMovement, updateCashMovement } from "./cash-movements";

export interface CashFormProps {
  /** Ignored when editing: the edited row's type decides. */
  type?: CashMovementType;
  editing?: CashLedgerTransaction;
  /** Asked only when editing: resolve to false to stop without a message. */
  onBeforeSave?: (values: CashMovementValues) => Promise<boolean>;
  onSuccess: (message: string) => void;
  onError: (message: string) => void;
}

const isRetirement = (account: Account) => account.type === "IKE" || account.type === "IKZE";

const errorText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

export function CashForm({
  type = "DEPOSIT",
  editing,
  onBeforeSave,
  onSuccess,
  onError,
}: CashFormProps) {
  const direction: CashMovementType = editing
    ? editing.type === "WITHDRAWAL"
      ? "WITHDRAWAL"
      : "DEPOSIT"
    : type;
  const withdrawal = direction === "WITHDRAWAL";
  const { accounts: all, loading } = useAccounts();
  const { subPortfolios, loading: subPortfoliosLoading } = useSubPortfolios();
  const accounts = useMemo(
    () => all.filter((a) => a.type !== "LIABILITY" && !(withdrawal && isRetirement(a))),
    [all, withdrawal],
  );

  const [accountId, setAccountId] = useState(editing?.accountId ?? "");
  const [amount, setAmount] = useState(editing?.cashAmount ?? "");
  const [date, setDate] = useState(() => (editing ? isoDateUtc(editing.date) : localDateString()));
  const [subPortfolioId, setSubPortfolioId] = useState(editing?.subPortfolioId ?? "");
  const [notes, setNotes] = useState(editing?.notes ?? "");
  const [busy, setBusy] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  // Until the user chooses, the first cash account, else the first one listed.
  const chosenId =
    accountId || (accounts.find((a) => a.type === "CASH") ?? accounts.at(0))?.id || "";
  const account = accounts.find((a) => a.id === chosenId) ?? null;
  const currency = account?.currency ?? "PLN";
  const ids = {
    account: useId(),
    amount: useId(),
    date: useId(),
    sub: useId(),
    notes: useId(),
  };

  const chooseAccount = (id: string) => {
    const next = accounts.find((a) => a.id === id);
    // An amount typed in one currency means nothing in another.
    if (editing && next && account && next.currency !== account.currency) setAmount("");
    setAccountId(id);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy || !chosenId || !amount) return;
    const values: CashMovementValues = {
      accountId: chosenId,
      amount,
      date,
      subPortfolioId: subPortfolioId || null,
      notes: notes || null,
    };
    const label = withdrawal ? "Wypłata" : "Wpłata";
    setBusy(true);
    try {
      await initializeDatabase();
      if (editing) {
        if (onBeforeSave && !(await onBeforeSave(values))) return;
        await updateCashMovement(editing.id, values);
        onSuccess(`${label} zmieniona`);
        return;
      }
      const saved = await insertCashMovement(direction, values);
      onSuccess(`${label} ${saved.amount} ${saved.currency} zapisana`);
      if (mounted.current) {
        setAmount("");
        setNotes("");
        setSubPortfolioId("");
      }
    } catch (error) {
      onError(errorText(error, "Błąd zapisu transakcji"));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  if (loading && all.length === 0) {
    return <p className="text-sm text-muted-foreground">Ładowanie kont...</p>;
  }
  if (accounts.length === 0) {
    return (
      <p className="text-sm text-muted-foreground" data-testid="cash-form-no-accounts">
        {withdrawal
          ? "Brak kont, z których można wypłacić gotówkę (wypłat z IKE i IKZE się nie zapisuje). Dodaj konto w Ustawieniach."
          : "Brak kont, na które można wpłacić gotówkę. Dodaj konto w Ustawieniach."}
      </p>
    );
  }

  return (
    <form
      className="flex flex-col gap-3"
      onSubmit={(event) => void submit(event)}
      data-testid="cash-form"
    >
      <div
        data-testid="cash-form-direction"
        className={mergeClasses(
          "rounded-lg px-3 py-1.5 text-sm font-semibold",
          withdrawal
            ? "bg-destructive/10 text-destructive"
            : "bg-green-600/10 text-green-700 dark:text-green-400",
        )}
      >
        {withdrawal ? "Wypłata" : "Wpłata"}
      </div>
      <Field label="Konto" htmlFor={ids.account}>
        <Select
          id={ids.account}
          data-testid="cash-deposit-account-select"
          required
          value={chosenId}
          disabled={busy}
          onChange={(event) => chooseAccount(event.target.value)}
        >
          {accounts.map((a) => (
            <option key={a.id} value={a.id}>
              {`${a.name} · ${a.type} (${a.currency})`}
            </option>
          ))}
        </Select>
      </Field>
      <Field label={`Kwota (${currency})`} htmlFor={ids.amount}>
        {/* Text, not a number field: the browser would read "," by its own locale. */}
        <Input
          id={ids.amount}
          data-testid="cash-amount-input"
          type="text"
          inputMode="decimal"
          placeholder="0.00"
          required
          value={amount}
          disabled={busy}
          onChange={(event) => setAmount(event.target.value)}
        />
      </Field>
      <Field label="Data" htmlFor={ids.date}>
        <Input
          id={ids.date}
          data-testid="cash-date-input"
          type="date"
          required
          value={date}
          disabled={busy}
          onChange={(event) => setDate(event.target.value)}
        />
      </Field>
      <Field label="Sub-portfel (opcjonalnie)" htmlFor={ids.sub}>
        <SubPortfolioSelect
          id={ids.sub}
          data-testid="cash-deposit-sub-portfolio-select"
          subPortfolios={subPortfolios}
          emptyLabel="Brak sub-portfela"
          value={subPortfolioId}
          disabled={subPortfoliosLoading || busy}
          onValueChange={setSubPortfolioId}
        />
      </Field>
      <Field label="Notatka (opcjonalnie)" htmlFor={ids.notes}>
        <Input
          id={ids.notes}
          data-testid="cash-notes-input"
          placeholder="np. przelew z konta osobistego"
          value={notes}
          disabled={busy}
          onChange={(event) => setNotes(event.target.value)}
        />
      </Field>
      {withdrawal && all.some(isRetirement) && (
        <p className="text-sm text-muted-foreground" data-testid="cash-withdrawal-retirement-hint">
          Konta IKE i IKZE nie są tu wymienione: wypłaty z nich się nie zapisuje (nie przywraca
          limitu).
        </p>
      )}
      {account && isRetirement(account) && (
        <p className="text-sm text-muted-foreground" data-testid="cash-deposit-limit-hint">
          Wpłata liczy się do rocznego limitu. Przeniesienia między instytucjami nie wpisuj jako
          wpłaty.
        </p>
      )}
      <Button type="submit" disabled={busy} data-testid="cash-submit">
        {busy
          ? "Zapisywanie..."
          : editing
            ? "Zapisz zmiany"
            : withdrawal
              ? "Zapisz wypłatę"
              : "Zapisz wpłatę"}
      </Button>
    </form>
  );
}
