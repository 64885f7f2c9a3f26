// The form of one quick operation: a purchase, a sale, a holdings correction or a dividend.
import type { Account, SubPortfolio } from "../core";
import { SubPortfolioSelect } from "../lib/accounts";
import { FundingSelector } from "../lib/funding/FundingSelector";
import { Button, Field, FieldError, FieldHint, Input, Select } from "../ui";
import { formatNumberPl } from "./fx";
import type { OpForm, Operation, OperationStatus } from "./use-quick-operations";

const HEADINGS: Record<Exclude<Operation, "TRANSFER">, string> = {
  BUY: "Nowa transakcja: Zakup",
  SELL: "Nowa transakcja: Sprzedaż",
  DIVIDEND: "Nowa transakcja: Dywidenda",
  ADJUSTMENT: "Korekta stanu posiadania",
};

const FIFO_WARNING =
  "Wycena zakłada sprzedaż najstarszych partii (FIFO). Jeśli wykupujesz inne zakupy, popraw cenę ręcznie.";

const utcMidnight = (date: string) => Date.parse(`${date}T00:00:00Z`);

export interface OperationFormProps {
  operation: Exclude<Operation, "TRANSFER">;
  form: OpForm;
  status: OperationStatus;
  listing: string;
  accounts: Account[];
  /** The accounts a dividend's asset may sit on. */
  assetAccounts: Account[];
  /** The cash accounts a dividend may go to. */
  cashAccounts: Account[];
  accountsLoading: boolean;
  subPortfolios: SubPortfolio[];
  granular: boolean;
  fifoWarning: boolean;
  /** The units the chosen account holds on the sale's date; null when not a sale. */
  sellAvailable: string | null;
  overLimit: boolean;
  change: (changes: Partial<OpForm>) => void;
  changeAccount: (accountId: string) => void;
  onSubmit: (topUp: boolean) => void;
  onClose: () => void;
}

export function OperationForm({
  operation,
  form,
  status,
  listing,
  accounts,
  assetAccounts,
  cashAccounts,
  accountsLoading,
  subPortfolios,
  granular,
  fifoWarning,
  sellAvailable,
  overLimit,
  change,
  changeAccount,
  onSubmit,
  onClose,
}: OperationFormProps) {
  const { busy, error, shortfall } = status;
  const cashCurrencies = listing === "PLN" ? "PLN" : `PLN lub ${listing}`;
  return (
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
          disabled={busy || accountsLoading || (operation === "DIVIDEND" && form.toCash)}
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
              {`Brak konta gotówkowego w ${cashCurrencies} — dodaj je w zakładce Konta.`}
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
          onTopUp={() => onSubmit(true)}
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
          onClick={() => onSubmit(false)}
        >
          {busy
            ? "Zapisywanie..."
            : operation === "DIVIDEND"
              ? "Dodaj dywidendę"
              : "Dodaj transakcję"}
        </Button>
        <Button variant="outline" data-testid="quick-op-cancel" onClick={onClose}>
          Anuluj
        </Button>
      </div>
    </div>
  );
}
