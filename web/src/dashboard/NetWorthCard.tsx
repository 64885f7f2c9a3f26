// The dashboard's first card: the net worth of the chosen scope with its assets, cash and
// liabilities.
import { CheckCircle2, TriangleAlert } from "lucide-react";
import { Link } from "react-router";
import { UI_TEXTS } from "../lib/texts";
import type { MoneyAmount } from "../core";
import { formatMoney } from "../lib/format/money";
import { isNegativeAmount, isZeroAmount } from "../portfolio/helpers";
import { BaseCard, mergeClasses, Skeleton, TapTooltip } from "../ui";
import { CASH_CARD_URL } from "./links";

const T = UI_TEXTS.PL.DASHBOARD;
const STALE_RATE = "Dane nieaktualne lub brak połączenia";

export interface NetWorthCardProps {
  netWorth: MoneyAmount;
  assets: MoneyAmount;
  liabilities: MoneyAmount;
  cash: MoneyAmount;
  cashRateWarning: boolean;
  /** The chosen sub-portfolio's name; null for the whole portfolio. */
  portfolioName: string | null;
  loading: boolean;
}

function money(value: MoneyAmount): string {
  return formatMoney(value.amount, value.currency);
}

function signClass(amount: string): string {
  if (isZeroAmount(amount)) return "";
  return isNegativeAmount(amount) ? "text-red-600" : "text-green-600";
}

export function NetWorthCard({
  netWorth,
  assets,
  liabilities,
  cash,
  cashRateWarning,
  portfolioName,
  loading,
}: NetWorthCardProps) {
  const title = portfolioName ? `${T.NET_WORTH} · ${portfolioName}` : T.NET_WORTH;
  const cashText = (
    <span className={mergeClasses(isNegativeAmount(cash.amount) && "text-red-600 font-medium")}>
      {money(cash)}
    </span>
  );
  const cashLinked = !portfolioName && !isZeroAmount(cash.amount);
  return (
    <BaseCard title={title} data-testid="net-worth-card">
      {loading ? (
        <Skeleton className="h-9 w-48" />
      ) : (
        <p
          data-testid="total-net-worth-value"
          className={mergeClasses("text-3xl font-bold", signClass(netWorth.amount))}
        >
          {money(netWorth)}
        </p>
      )}
      <p className="mt-2 flex flex-wrap items-center gap-1 text-sm">
        {T.ASSETS} <span data-testid="net-worth-assets">{money(assets)}</span> ({T.HERO_CASH}{" "}
        <span data-testid="net-worth-cash">
          {cashLinked ? (
            <Link to={CASH_CARD_URL} className="underline">
              {cashText}
            </Link>
          ) : (
            cashText
          )}
        </span>
        {cashRateWarning && (
          <TapTooltip content={STALE_RATE}>
            <span data-testid="net-worth-cash-rate-warning" aria-label={STALE_RATE}>
              <TriangleAlert className="size-4 text-yellow-500" aria-hidden />
            </span>
          </TapTooltip>
        )}
        )
      </p>
      <p className="mt-1 flex items-center gap-1 text-sm">
        {T.LIABILITIES} <span data-testid="net-worth-liabilities">{money(liabilities)}</span>
        {isZeroAmount(liabilities.amount) && (
          <span data-testid="net-worth-liabilities-zero-icon" aria-label={T.HERO_NO_LIABILITIES}>
            <CheckCircle2 className="size-4 text-green-600" aria-hidden />
          </span>
        )}
      </p>
    </BaseCard>
  );
}
