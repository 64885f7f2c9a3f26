// The dividends page: net dividends received in PLN, their totals and the next 12 months' estimate.
import { Link } from "react-router";
import { UI_TEXTS, fillText } from "../lib/texts";
import type { DividendProjectionItem, DividendReport, MoneyAmount } from "../core";
import { usePortfolioSelection } from "../lib/accounts";
import { formatMoney } from "../lib/format/money";
import { polishPlural } from "../lib/format/plural";
import { BaseCard, Skeleton, mergeClasses } from "../ui";
import { formatDateShortPl, formatQuantity } from "../portfolio/helpers";
import { PortfolioPills } from "../portfolio/PortfolioPills";
import { useDividendReport } from "./use-dividend-report";

const T = UI_TEXTS.PL.DIVIDENDS;

const money = (value: MoneyAmount) => formatMoney(value.amount, value.currency);

function sourceLabel(item: DividendProjectionItem): string {
  if (item.source === "manual") return T.SOURCE_MANUAL;
  const n = item.paymentsCount;
  // The word goes inside the brackets with its count: "z historii (1 wypłata)".
  return fillText(T.SOURCE_HISTORY, {
    n: `${n} ${polishPlural(n, "wypłata", "wypłaty", "wypłat")}`,
  });
}

function Summary({ report }: { report: DividendReport }) {
  const { totals } = report;
  return (
    <BaseCard title={T.SUMMARY_TITLE} data-testid="dividends-summary">
      <dl className="grid grid-cols-2 gap-4">
        <div>
          <dt className="text-sm text-muted-foreground">{T.LAST_12M}</dt>
          <dd data-testid="dividends-last12m" className="text-xl font-semibold">
            {money(totals.last12m)}
          </dd>
        </div>
        <div>
          <dt className="text-sm text-muted-foreground">
            {fillText(T.CURRENT_YEAR, { year: totals.year })}
          </dt>
          <dd data-testid="dividends-current-year" className="text-xl font-semibold">
            {money(totals.currentYear)}
          </dd>
        </div>
      </dl>
      {report.payments.length > 0 && (
        <div className="mt-4">
          <p className="text-sm font-medium">{T.BY_YEAR}</p>
          <ul className="text-sm">
            {totals.byYear.map(({ year, total }) => (
              <li
                key={year}
                data-testid={`dividends-year-${year}`}
                className="flex justify-between gap-2"
              >
                <span>{year}</span>
                <span>{money(total)}</span>
              </li>
            ))}
          </ul>
        </div>
      )}
    </BaseCard>
  );
}

function Projection({ report }: { report: DividendReport }) {
  const { projection } = report;
  if (projection.items.length === 0) return null;
  return (
    <BaseCard title={T.PROJECTION_TITLE} data-testid="dividends-projection">
      <p data-testid="dividends-projection-total" className="text-xl font-semibold">
        {money(projection.totalPln)}
      </p>
      <p className="mb-3 text-sm text-muted-foreground">{T.PROJECTION_HINT}</p>
      <ul className="divide-y">
        {projection.items.map((item) => (
          <li
            key={item.assetId}
            data-testid={`dividends-projection-row-${item.ticker}`}
            className="flex flex-wrap items-baseline justify-between gap-2 py-2"
          >
            <div>
              <p className="font-medium">{item.assetName}</p>
              <p
                data-testid="dividends-projection-detail"
                className="text-sm text-muted-foreground"
              >
                {item.dps ? `${money(item.dps)} ${T.DPS}` : "—"}
                {" · "}
                <span data-testid="dividends-projection-source">{sourceLabel(item)}</span>
                {" · "}
                {formatQuantity(item.quantity)} {T.QUANTITY}
              </p>
            </div>
            {item.projectedPln ? (
              <span data-testid="dividends-projection-amount" className="font-semibold">
                {money(item.projectedPln)}
              </span>
            ) : (
              <span
                data-testid="dividends-projection-missing-fx"
                className="text-sm text-amber-600 dark:text-amber-400"
              >
                {T.MISSING_FX}
              </span>
            )}
          </li>
        ))}
      </ul>
    </BaseCard>
  );
}

function History({ report }: { report: DividendReport }) {
  return (
    <BaseCard title={T.HISTORY_TITLE} data-testid="dividends-history">
      {report.payments.length === 0 ? (
        <p data-testid="dividends-empty" className="text-sm text-muted-foreground">
          {T.EMPTY}
        </p>
      ) : (
        <ul className="divide-y">
          {report.payments.map((p) => (
            <li
              key={p.txId}
              data-testid={`dividends-payment-${p.txId}`}
              className="flex flex-wrap items-baseline justify-between gap-2 py-2"
            >
              <div>
                <p className="font-medium">{p.assetName}</p>
                <p className="text-sm text-muted-foreground">
                  {formatDateShortPl(p.date)}
                  {p.accountName ? ` · ${p.accountName}` : ""}
                </p>
              </div>
              <div className="text-right">
                <p data-testid="dividends-payment-pln" className="font-semibold">
                  {money(p.amountPln)}
                </p>
                {p.amount.currency !== "PLN" && (
                  <p
                    data-testid="dividends-payment-amount"
                    className="text-sm text-muted-foreground"
                  >
                    {money(p.amount)}
                  </p>
                )}
                {p.fxApproximate && (
                  <p
                    data-testid="dividends-payment-fx-approx"
                    className="text-xs text-amber-600 dark:text-amber-400"
                  >
                    {T.FX_APPROXIMATE}
                  </p>
                )}
              </div>
            </li>
          ))}
        </ul>
      )}
      <Link
        to="/portfolio/gotowka"
        data-testid="dividends-cash-ledger-link"
        className="mt-3 inline-block text-sm text-primary underline-offset-4 hover:underline"
      >
        {UI_TEXTS.PL.CASH_LEDGER.ALL_LINK}
      </Link>
    </BaseCard>
  );
}

export function DividendsPage() {
  const selection = usePortfolioSelection();
  const { report, loading, error } = useDividendReport(selection.selectedId);
  const pending = selection.isPending;
  return (
    <section
      data-testid="dividends-page"
      className={mergeClasses("space-y-4", pending && "pointer-events-none opacity-60")}
      aria-busy={pending}
      inert={pending}
    >
      <div>
        <h2 className="font-heading text-2xl font-semibold">{T.TITLE}</h2>
        <p className="text-sm text-muted-foreground">{T.SUBTITLE}</p>
      </div>
      <PortfolioPills
        subPortfolios={selection.subPortfolios}
        selectedId={selection.selectedId}
        onSelect={selection.select}
        busy={pending || loading}
      />
      {error ? (
        <p data-testid="dividends-error" className="text-destructive">
          {T.LOAD_ERROR}: {error}
        </p>
      ) : loading || !report ? (
        <>
          <Skeleton data-testid="dividends-skeleton" className="h-32 w-full" />
          <Skeleton data-testid="dividends-skeleton" className="h-48 w-full" />
        </>
      ) : (
        <>
          <Summary report={report} />
          <Projection report={report} />
          <History report={report} />
        </>
      )}
    </section>
  );
}
