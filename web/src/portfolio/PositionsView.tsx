// The positions list of the whole portfolio or one account: summary, filters, rows, the cash
// card and bond details. Rows, sums, filtering and sorting come from the core.
import { ArrowDown, ArrowUp, ChevronDown, ChevronUp, Pencil } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { Link, useLocation } from "react-router";
import { fillText, UI_TEXTS } from "../lib/texts";
import type { CashBalance, NetWorthBreakdown } from "../core";
import {
  portfolioPositions,
  unpinAsset,
  type PositionRow,
  type PositionsResult,
} from "../core/portfolio";
import { mutateDatabase } from "../lib/db";
import { formatDatePl } from "../lib/format/dates";
import { formatMoney } from "../lib/format/money";
import { formatPercent } from "../lib/format/percent";
import type { UseNetWorth } from "../networth";
import { usePriceStatus } from "../market/price-status";
import { tickerPriceStateText } from "../market/price-status-texts";
import { useDisplaySettings } from "../lib/settings/display-settings";
import {
  POSITION_SORT_KEYS,
  type PortfolioView,
  type PositionSortKey,
} from "../lib/settings/store";
import { Badge, BaseCard, Button, Label, mergeClasses, Select, TapTooltip } from "../ui";
import {
  cashLedgerUrl,
  cashRowRateWarning,
  formatAmount2,
  formatDateShortPl,
  formatQuantity,
  hasCashRateWarning,
  isNegativeAmount,
  visibleCashRows,
} from "./helpers";
import { priceOriginLabel } from "../settings/price-sources";
import { ASSET_TYPE_LABELS, ASSET_TYPE_VALUES, STALE_RATE_TEXT } from "./labels";
import type { AccountSelection } from "./use-account-selection";
import { usePortfolioView } from "./use-portfolio-view";
import { WarningIcon } from "./WarningIcon";

const T = UI_TEXTS.PL.PORTFOLIO;
const B = UI_TEXTS.PL.BONDS;
const CASH_ANCHOR = "gotowka";

function money(amount: { amount: string; currency: string }): string {
  return formatMoney(amount.amount, amount.currency);
}

function signClass(amount: string): string {
  return isNegativeAmount(amount) ? "text-destructive" : "";
}

export interface PositionsViewProps {
  net: UseNetWorth;
  selection: AccountSelection;
  /** Opens the Asset Hub for an asset; nothing happens until it is wired in. */
  onEditAsset?: ((assetId: string) => void) | undefined;
}

export function PositionsView({ net, selection, onEditAsset }: PositionsViewProps) {
  const { breakdown, loading, error, staleCurrencies } = net;
  const [view, setView] = usePortfolioView();
  const location = useLocation();
  const [cashOpen, setCashOpen] = useState(location.hash === `#${CASH_ANCHOR}`);
  const scrolled = useRef(false);
  const accountId = selection.selectedId;
  const priceStatus = usePriceStatus();
  const reasons = useMemo(() => {
    const map = new Map<string, string>();
    for (const ticker of priceStatus.summary.tickers) {
      const reason = tickerPriceStateText(ticker);
      if (reason) map.set(ticker.ticker, reason);
    }
    return map;
  }, [priceStatus.summary]);

  const computed = useMemo((): { result: PositionsResult | null; failure: string | null } => {
    if (!breakdown) return { result: null, failure: null };
    try {
      return {
        result: portfolioPositions({
          breakdown,
          accountId,
          staleCurrencies: [...staleCurrencies],
          view: { sort: view.sort, types: view.types, warningsOnly: view.warningsOnly },
        }),
        failure: null,
      };
    } catch (failure) {
      console.error("Failed to build the positions list:", failure);
      return {
        result: null,
        failure: failure instanceof Error ? failure.message : String(failure),
      };
    }
  }, [breakdown, accountId, staleCurrencies, view.sort, view.types, view.warningsOnly]);

  const ready = !loading && !selection.pending && breakdown !== null && !error;
  useEffect(() => {
    if (!ready || scrolled.current || location.hash !== `#${CASH_ANCHOR}`) return;
    scrolled.current = true;
    document.getElementById(CASH_ANCHOR)?.scrollIntoView({ block: "start" });
  }, [ready, location.hash]);

  if ((loading && !breakdown) || selection.pending) {
    return <BaseCard title={T.TITLE}>{T.LOADING}</BaseCard>;
  }
  const shownError = error ?? computed.failure;
  if (shownError || !breakdown || !computed.result) {
    return (
      <BaseCard title={T.TITLE}>
        {T.ERROR_PREFIX} {shownError ?? ""}
      </BaseCard>
    );
  }
  const result = computed.result;
  const cashRows = visibleCashRows(breakdown.cashBreakdown);
  const cashCard = (
    <CashBalancesCard rows={cashRows} total={breakdown.totalCash} stale={staleCurrencies} />
  );

  if (!accountId && breakdown.assetValuation.positions.length === 0) {
    return (
      <div className="flex flex-col gap-4">
        {cashRows.length > 0 && cashCard}
        <BaseCard title={T.TITLE}>{T.EMPTY}</BaseCard>
      </div>
    );
  }

  return (
    <div className="flex flex-col gap-4">
      <PortfolioFilterBar selection={selection} result={result} view={view} setView={setView} />
      <BaseCard>
        {accountId ? (
          <AccountSummary
            result={result}
            breakdown={breakdown}
            accountId={accountId}
            stale={staleCurrencies}
          />
        ) : (
          <PortfolioSummary
            result={result}
            breakdown={breakdown}
            stale={staleCurrencies}
            cashRows={cashRows}
            cashOpen={cashOpen}
            onToggleCash={() => setCashOpen((open) => !open)}
          />
        )}
        {!accountId && cashOpen && cashRows.length > 0 && <div className="mt-4">{cashCard}</div>}
        {result.accountFailed ? (
          <p data-testid="account-valuation-error" className="mt-4 text-destructive">
            {T.VALUATION_ERROR}
          </p>
        ) : (
          <PositionList
            result={result}
            breakdown={breakdown}
            accountId={accountId}
            priceSources={net.priceSources}
            reasons={reasons}
            onEditAsset={onEditAsset}
            onChanged={() => void net.refresh()}
          />
        )}
      </BaseCard>
    </div>
  );
}

function PnlText({ pnl }: { pnl: { amount: string; currency: string } }) {
  const negative = isNegativeAmount(pnl.amount);
  return (
    <>
      ({negative ? T.LOSS : T.GAIN}{" "}
      <span className={negative ? "text-destructive" : "text-green-600"}>
        {negative ? "" : "+"}
        {money(pnl)}
      </span>
      )
    </>
  );
}

function TotalLabel(props: { incomplete: boolean; testId?: string; incompleteTestId: string }) {
  return (
    <span data-testid={props.testId}>
      {T.TOTAL}
      {props.incomplete && (
        <>
          {" "}
          <WarningIcon text={T.INCOMPLETE} />{" "}
          <span data-testid={props.incompleteTestId} className="text-sm font-normal text-amber-700">
            {T.INCOMPLETE}
          </span>
        </>
      )}
    </span>
  );
}

function PortfolioSummary(props: {
  result: PositionsResult;
  breakdown: NetWorthBreakdown;
  stale: ReadonlySet<string>;
  cashRows: CashBalance[];
  cashOpen: boolean;
  onToggleCash: () => void;
}) {
  const { summary } = props.result;
  const cash = props.breakdown.totalCash;
  return (
    <div className="flex flex-col gap-1">
      <div className="flex flex-wrap items-baseline gap-2 text-lg font-semibold">
        <TotalLabel
          incomplete={summary.incomplete}
          testId="portfolio-total-label"
          incompleteTestId="portfolio-incomplete"
        />
        <span data-testid="portfolio-summary-total">{money(summary.total)}</span>
        <span data-testid="portfolio-summary-pnl" className="text-sm font-normal">
          <PnlText pnl={summary.pnl} />
        </span>
      </div>
      <div className="text-sm text-muted-foreground">
        {T.SUMMARY_INCLUDING}{" "}
        <span data-testid="portfolio-summary-positions">{money(summary.positions)}</span>,{" "}
        {T.SUMMARY_CASH}{" "}
        <button
          type="button"
          data-testid="portfolio-cash-toggle"
          aria-expanded={props.cashOpen}
          disabled={props.cashRows.length === 0}
          onClick={props.onToggleCash}
          className="inline-flex items-center gap-1 underline-offset-4 hover:underline disabled:no-underline"
        >
          <span data-testid="portfolio-summary-cash" className={signClass(cash.amount)}>
            {money(cash)}
          </span>
          {props.cashOpen ? (
            <ChevronUp className="size-4" aria-hidden="true" />
          ) : (
            <ChevronDown className="size-4" aria-hidden="true" />
          )}
        </button>
        {hasCashRateWarning(props.cashRows, props.stale) && (
          <>
            {" "}
            <WarningIcon text={STALE_RATE_TEXT} testId="portfolio-summary-cash-warning" />
          </>
        )}
      </div>
    </div>
  );
}

function AccountSummary(props: {
  result: PositionsResult;
  breakdown: NetWorthBreakdown;
  accountId: string;
  stale: ReadonlySet<string>;
}) {
  const { summary } = props.result;
  const row = props.breakdown.cashBreakdown.find((item) => item.account.id === props.accountId);
  return (
    <div className="flex flex-col gap-1" data-testid="account-summary">
      <div className="flex flex-wrap items-baseline gap-2 text-lg font-semibold">
        <TotalLabel incomplete={summary.incomplete} incompleteTestId="account-summary-incomplete" />
        <span data-testid="account-summary-total">{money(summary.total)}</span>
        <span data-testid="account-summary-pnl" className="text-sm font-normal">
          <PnlText pnl={summary.pnl} />
        </span>
      </div>
      <div className="text-sm text-muted-foreground">
        {T.SUMMARY_INCLUDING}{" "}
        <span data-testid="account-summary-positions">{money(summary.positions)}</span>
        {row && (
          <>
            , {T.SUMMARY_CASH}{" "}
            <span data-testid="account-summary-cash" className={signClass(row.balance.amount)}>
              {money(row.balance)}
            </span>
            {row.currency !== "PLN" && (
              <>
                {" "}
                ({row.balanceInBase ? money(row.balanceInBase) : T.NO_VALUE})
                {cashRowRateWarning(row, props.stale) && (
                  <>
                    {" "}
                    <WarningIcon text={STALE_RATE_TEXT} testId="account-summary-cash-warning" />
                  </>
                )}
              </>
            )}
            {" · "}
            <Link
              to={cashLedgerUrl(props.accountId)}
              data-testid="account-summary-cash-ledger-link"
              className="underline-offset-4 hover:underline"
            >
              Operacje gotówkowe
            </Link>
          </>
        )}
      </div>
    </div>
  );
}

function PositionList(props: {
  result: PositionsResult;
  breakdown: NetWorthBreakdown;
  accountId: string | null;
  priceSources: { id: string; name: string }[];
  reasons: ReadonlyMap<string, string>;
  onEditAsset?: ((assetId: string) => void) | undefined;
  onChanged: () => void;
}) {
  const { rows, total } = props.result;
  if (props.accountId && total === 0) {
    return (
      <p data-testid="account-empty-state" className="mt-4 text-muted-foreground">
        {T.EMPTY_ACCOUNT}
      </p>
    );
  }
  return (
    <div className="mt-4">
      <h4 className="mb-2 font-semibold">
        {T.ASSETS} ({rows.length}):
      </h4>
      {rows.length === 0 ? (
        <p data-testid="portfolio-filter-empty" className="text-muted-foreground">
          {T.VIEW.EMPTY_FILTERED}
        </p>
      ) : (
        <ul className="flex flex-col divide-y">
          {rows.map((row) => (
            <PositionItem
              key={row.id}
              row={row}
              bond={props.breakdown.bondDetails[row.id]}
              priceSources={props.priceSources}
              reason={props.reasons.get(row.ticker) ?? null}
              onEditAsset={props.onEditAsset}
              onChanged={props.onChanged}
            />
          ))}
        </ul>
      )}
    </div>
  );
}

function staleText(row: PositionRow, reason: string | null): string {
  let text = "Nieaktualna — ostatnia znana cena";
  if (row.priceAsOf) text += ` z ${formatDatePl(row.priceAsOf)}`;
  if (reason) text += `. ${reason}`;
  return text;
}

function PositionItem(props: {
  row: PositionRow;
  bond: NetWorthBreakdown["bondDetails"][string] | undefined;
  priceSources: { id: string; name: string }[];
  reason: string | null;
  onEditAsset?: ((assetId: string) => void) | undefined;
  onChanged: () => void;
}) {
  const { row } = props;
  const [settings] = useDisplaySettings();
  const flags = settings.portfolioRow;
  const origin = priceOriginLabel(row.priceSource, row.priceAsOf, props.priceSources);
  const negativeIcon = (
    <WarningIcon text={T.NEGATIVE_QTY} testId={`portfolio-negative-qty-${row.ticker}`} />
  );
  const rateIcon = <WarningIcon text={STALE_RATE_TEXT} />;
  const staleIcon = (
    <WarningIcon
      text={staleText(row, props.reason)}
      testId={`portfolio-price-stale-${row.ticker}`}
    />
  );

  const unpin = () => {
    mutateDatabase(() => unpinAsset(row.id, Date.now()))
      .then(props.onChanged)
      .catch((error: unknown) => {
        console.error("Failed to unset sub-portfolio:", error);
      });
  };

  let valueCell: ReactNode;
  if (row.valueMissing) {
    const reason =
      row.valueMissing === "NO_RATE"
        ? T.NO_RATE
        : T.NO_PRICE + (props.reason ? `. ${props.reason}` : "");
    valueCell = (
      <span>
        {T.NO_VALUE} <WarningIcon text={reason} testId={`portfolio-value-warning-${row.ticker}`} />
      </span>
    );
  } else {
    valueCell = <span>{formatAmount2(row.value.amount)} PLN</span>;
  }

  return (
    <li
      data-testid={`portfolio-row-${row.ticker}`}
      className="flex flex-wrap justify-between gap-3 py-3"
    >
      <div className="flex min-w-0 flex-col gap-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-semibold">{row.ticker}</span>
          <Badge variant="outline">{row.type}</Badge>
          {row.currency !== "PLN" && <Badge variant="secondary">{row.currency}</Badge>}
          {flags.dimensions &&
            row.dimensions.map((dim) => (
              <Badge key={dim.key} variant="outline" data-testid={`asset-dim-${dim.key}-badge`}>
                {dim.label}
              </Badge>
            ))}
          <TapTooltip content="Edytuj parametry">
            <Button
              type="button"
              size="icon-xs"
              variant="ghost"
              aria-label="Edytuj parametry"
              data-testid={`portfolio-edit-btn-${row.ticker}`}
              onClick={() => props.onEditAsset?.(row.id)}
            >
              <Pencil aria-hidden="true" />
            </Button>
          </TapTooltip>
        </div>
        <div className="text-sm text-muted-foreground">
          {row.name}
          {row.subPortfolioId && (
            <>
              {" "}
              <Badge variant="secondary">portfel</Badge>{" "}
              <TapTooltip content="Odpnij od sub-portfela">
                <Button type="button" size="xs" variant="ghost" onClick={unpin}>
                  ✕ Odpnij
                </Button>
              </TapTooltip>
            </>
          )}
        </div>
        {flags.quantityPrice && (
          <div className="text-sm">
            <span className={row.negativeQty ? "text-destructive" : ""}>
              {formatQuantity(row.quantity)}
            </span>
            {row.negativeQty && <> {negativeIcon}</>} shares @{" "}
            {formatAmount2(row.originalAvgPrice.amount)} {row.originalAvgPrice.currency}
            {row.originalAvgPrice.currency !== "PLN" && (
              <> (≈ {formatAmount2(row.avgPrice.amount)} PLN)</>
            )}
          </div>
        )}
        {props.bond && <BondDetails bond={props.bond} />}
      </div>
      <div className="flex flex-col items-end gap-1 text-right">
        <div className="font-semibold">
          {valueCell}
          {!flags.quantityPrice && row.negativeQty && <> {negativeIcon}</>}
          {!flags.quantityPrice && row.hasRateWarning && <> {rateIcon}</>}
          {!flags.priceOrigin && row.priceStale && <> {staleIcon}</>}
        </div>
        {flags.quantityPrice && (row.currentPrice || row.hasRateWarning) && (
          <div className="text-sm text-muted-foreground">
            {fillText(T.CURRENT_PRICE, {
              price: row.currentPrice ? formatAmount2(row.currentPrice.amount) : "—",
            })}
            {row.currency !== "PLN" && row.originalCurrentPrice && (
              <>
                {" "}
                (≈ {formatAmount2(row.originalCurrentPrice.amount)} {row.currency})
              </>
            )}
            {row.hasRateWarning && <> {rateIcon}</>}
          </div>
        )}
        {flags.priceOrigin && origin && (
          <div className="text-xs text-muted-foreground">
            <span data-testid={`portfolio-price-origin-${row.ticker}`}>{origin}</span>
            {row.priceStale && <> {staleIcon}</>}
          </div>
        )}
        {flags.profitLoss && <PnlCell row={row} />}
      </div>
    </li>
  );
}

function PnlCell({ row }: { row: PositionRow }) {
  if (row.valueMissing) return <div className="text-sm">{T.NO_VALUE}</div>;
  if (row.negativeQty) {
    return (
      <div className="text-sm" data-testid={`portfolio-pnl-none-${row.ticker}`}>
        —
      </div>
    );
  }
  if (!row.profitLoss) return null;
  const negative = isNegativeAmount(row.profitLoss.amount);
  const percent = row.profitLossPercent ?? "0";
  return (
    <div
      data-testid={`portfolio-pnl-${row.ticker}`}
      className={mergeClasses(
        "inline-flex items-center gap-1 text-sm",
        negative ? "text-red-600" : "text-green-600",
      )}
    >
      {negative ? (
        <ArrowDown className="size-4" aria-hidden="true" />
      ) : (
        <ArrowUp className="size-4" aria-hidden="true" />
      )}
      {negative ? "" : "+"}
      {formatAmount2(row.profitLoss.amount)} ({formatAmount2(percent)}%)
    </div>
  );
}

function PortfolioFilterBar(props: {
  selection: AccountSelection;
  result: PositionsResult;
  view: PortfolioView;
  setView: (view: PortfolioView) => void;
}) {
  const { selection, result, view, setView } = props;
  const counts = new Map(result.typeCounts.map((entry) => [entry.type, entry.count]));
  const present = ASSET_TYPE_VALUES.filter((type) => counts.has(type));
  const available = present.length > 1 || result.warningCount > 0;
  const selectedTypes = view.types.filter((type) => counts.has(type));
  const warningsActive = view.warningsOnly && result.warningCount > 0;
  const active = selectedTypes.length + (warningsActive ? 1 : 0);
  const toggleType = (type: string) =>
    setView({
      ...view,
      types: view.types.includes(type)
        ? view.types.filter((item) => item !== type)
        : [...view.types, type],
    });

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-end gap-3">
        <div className="flex flex-col gap-1">
          <Label htmlFor="portfolio-account-select">{T.ACCOUNT_LABEL}</Label>
          <Select
            id="portfolio-account-select"
            data-testid="portfolio-account-select"
            value={selection.selectedId ?? ""}
            onChange={(event) => selection.select(event.target.value || null)}
          >
            <option value="">{T.ALL_ACCOUNTS}</option>
            {selection.accounts.map((account) => (
              <option
                key={account.id}
                value={account.id}
                data-testid={`account-option-${account.id}`}
              >
                {account.name} · {account.type}
              </option>
            ))}
          </Select>
        </div>
        {result.total > 0 && (
          <div className="flex flex-col gap-1">
            <Label htmlFor="portfolio-sort-select">{T.VIEW.SORT_LABEL}</Label>
            <Select
              id="portfolio-sort-select"
              data-testid="portfolio-sort-select"
              value={view.sort}
              onChange={(event) =>
                setView({ ...view, sort: event.target.value as PositionSortKey })
              }
            >
              {POSITION_SORT_KEYS.map((key) => (
                <option key={key} value={key}>
                  {T.VIEW.SORTS[key]}
                </option>
              ))}
            </Select>
          </div>
        )}
        {result.total > 0 && available && (
          <Button
            type="button"
            variant="outline"
            data-testid="portfolio-filters-toggle"
            aria-expanded={view.filtersOpen}
            onClick={() => setView({ ...view, filtersOpen: !view.filtersOpen })}
          >
            {T.VIEW.FILTERS_BUTTON}
            {active > 0 && ` (${active})`}
            {view.filtersOpen ? (
              <ChevronUp aria-hidden="true" />
            ) : (
              <ChevronDown aria-hidden="true" />
            )}
          </Button>
        )}
      </div>
      {result.total > 0 && available && view.filtersOpen && (
        <div role="group" aria-label={T.VIEW.FILTERS_LABEL} className="flex flex-wrap gap-2">
          {present.length > 1 &&
            present.map((type) => {
              const count = counts.get(type) ?? 0;
              const pressed = view.types.includes(type);
              return (
                <Button
                  key={type}
                  type="button"
                  size="sm"
                  variant={pressed ? "default" : "outline"}
                  aria-pressed={pressed}
                  aria-label={`${ASSET_TYPE_LABELS[type] ?? type} (${count})`}
                  data-testid={`portfolio-type-chip-${type}`}
                  onClick={() => toggleType(type)}
                >
                  <span className="hidden sm:inline">
                    {T.VIEW.TYPE_SHORT[type as keyof typeof T.VIEW.TYPE_SHORT]}
                  </span>
                  <span>{count}</span>
                </Button>
              );
            })}
          {result.warningCount > 0 && (
            <Button
              type="button"
              size="sm"
              variant={view.warningsOnly ? "default" : "outline"}
              aria-pressed={view.warningsOnly}
              aria-label={`${T.VIEW.WARNINGS} (${result.warningCount})`}
              data-testid="portfolio-warnings-chip"
              onClick={() => setView({ ...view, warningsOnly: !view.warningsOnly })}
            >
              ⚠ {result.warningCount}
            </Button>
          )}
        </div>
      )}
      {active > 0 && (
        <div className="flex flex-wrap items-center gap-3 text-sm">
          <span data-testid="portfolio-filter-count">
            {fillText(T.VIEW.COUNT, { shown: result.rows.length, total: result.total })}
          </span>
          {result.visibleValue && (
            <span data-testid="portfolio-filter-value">{money(result.visibleValue)}</span>
          )}
          <Button
            type="button"
            size="sm"
            variant="ghost"
            data-testid="portfolio-filter-clear"
            onClick={() => setView({ ...view, types: [], warningsOnly: false })}
          >
            {T.VIEW.CLEAR}
          </Button>
        </div>
      )}
    </div>
  );
}

export function CashBalancesCard({
  rows,
  total,
  stale,
}: {
  rows: CashBalance[];
  total: { amount: string; currency: string };
  stale: ReadonlySet<string>;
}) {
  if (rows.length === 0) return null;
  return (
    <div id={CASH_ANCHOR}>
      <BaseCard title="Gotówka na kontach" data-testid="cash-balances-card">
        <ul className="flex flex-col divide-y">
          {rows.map((row) => (
            <li
              key={row.account.id}
              data-testid={`cash-balance-row-${row.account.id}`}
              className="flex justify-between gap-3 py-2"
            >
              <div className="flex flex-col">
                <Link
                  to={`/portfolio?account=${encodeURIComponent(row.account.id)}`}
                  data-testid={`cash-balance-link-${row.account.id}`}
                  className="font-medium underline-offset-4 hover:underline"
                >
                  {row.account.name}
                </Link>
                <span className="text-xs text-muted-foreground">
                  {row.lastMovementDate && (
                    <>ostatni ruch: {formatDateShortPl(row.lastMovementDate)} · </>
                  )}
                  <Link
                    to={cashLedgerUrl(row.account.id)}
                    data-testid={`cash-balance-ledger-link-${row.account.id}`}
                    className="underline-offset-4 hover:underline"
                  >
                    operacje
                  </Link>
                </span>
              </div>
              <div className="flex flex-col items-end">
                <span className={signClass(row.balance.amount)}>{money(row.balance)}</span>
                {row.currency !== "PLN" && (
                  <span className="text-xs text-muted-foreground">
                    {row.balanceInBase ? money(row.balanceInBase) : T.NO_VALUE}
                    {cashRowRateWarning(row, stale) && (
                      <>
                        {" "}
                        <WarningIcon text={STALE_RATE_TEXT} testId="cash-balance-rate-warning" />
                      </>
                    )}
                  </span>
                )}
              </div>
            </li>
          ))}
        </ul>
        <div
          data-testid="cash-balance-total"
          className="mt-2 flex justify-between border-t pt-2 font-semibold"
        >
          <span>
            {T.TOTAL}
            {hasCashRateWarning(rows, stale) && (
              <>
                {" "}
                <WarningIcon text={STALE_RATE_TEXT} />
              </>
            )}
          </span>
          <span className={signClass(total.amount)}>{money(total)}</span>
        </div>
        <Link
          to="/portfolio/gotowka"
          data-testid="cash-balance-ledger-link"
          className="mt-2 inline-block text-sm underline-offset-4 hover:underline"
        >
          Wszystkie operacje gotówkowe
        </Link>
      </BaseCard>
    </div>
  );
}

function reverseDate(date: string): string {
  return date.split("-").reverse().join(".");
}

function BondDetails({ bond }: { bond: NetWorthBreakdown["bondDetails"][string] }) {
  const status = bond.status as string | undefined;
  const period = bond.period as number | null | undefined;
  const rate = bond.rate as string | null | undefined;
  const missing = bond.missingPeriod as number | null | undefined;
  const asMoney = (value: unknown) => money(value as { amount: string; currency: string });
  let marker: string | null = null;
  if (status === "MISSING_RATE") marker = fillText(B.MISSING_RATE, { n: missing ?? "" });
  else if (status === "UNKNOWN_SERIES") marker = B.UNKNOWN_SERIES;
  else if (status === "MATURED") marker = B.MATURED;
  return (
    <div data-testid="bond-details" className="flex flex-col gap-0.5 text-xs text-muted-foreground">
      {marker && (
        <span data-testid="bond-status-marker" className="text-amber-700">
          {marker}
        </span>
      )}
      {status !== "UNKNOWN_SERIES" && (
        <>
          {period ? (
            <span>
              {B.PERIOD}:{" "}
              <span data-testid="bond-period">
                {fillText(B.PERIOD_OF, { n: period, total: bond.periodsTotal ?? "?" })}
              </span>
            </span>
          ) : null}
          {rate !== null && rate !== undefined && (
            <span>
              {B.RATE}:{" "}
              <span data-testid="bond-rate">
                {formatPercent(Number(rate) / 100, { signed: false })}
              </span>
            </span>
          )}
          <span>
            {B.ACCRUED}: <span data-testid="bond-accrued">{asMoney(bond.accrued)}</span>
          </span>
          <span>
            {B.FEE}: <span data-testid="bond-fee">{asMoney(bond.fee)}</span>
          </span>
          <span>
            {B.GROSS}: <span data-testid="bond-gross">{asMoney(bond.grossValue)}</span>
          </span>
        </>
      )}
      <span>
        {B.NET}: <span data-testid="bond-net">{asMoney(bond.netValue)}</span>
      </span>
      {bond.unrecordedPayouts.map((payout) => (
        <span key={payout.date} data-testid="bond-unrecorded-payout" className="text-amber-700">
          {fillText(B.UNRECORDED_PAYOUT, {
            date: reverseDate(payout.date),
            amount: money(payout.amount),
          })}
        </span>
      ))}
      {bond.dataAsOf && (
        <span data-testid="bond-data-as-of">
          {fillText(B.DATA_AS_OF, { date: reverseDate(bond.dataAsOf) })}
        </span>
      )}
    </div>
  );
}
