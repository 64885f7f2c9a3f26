// The dashboard card "Limity IKE/IKZE": how much of this year's limit each account has used.
import type { Account, RetirementLimitStatus } from "../core";
import { formatMoney } from "../lib/format/money";
import { BaseCard } from "../ui";

export interface RetirementLimitsCardProps {
  statuses: RetirementLimitStatus[];
  accounts: Account[];
  loading: boolean;
  loadError: string | null;
}

const money = (value: { amount: string; currency: string }) =>
  formatMoney(value.amount, value.currency);

function StateLine({ status }: { status: RetirementLimitStatus }) {
  const testId = `limit-state-${status.accountId}`;
  switch (status.state) {
    case "ok":
      return (
        <p data-testid={testId} className="text-sm text-muted-foreground">
          pozostało {status.remaining ? money(status.remaining) : ""}
        </p>
      );
    case "exceeded":
      return (
        <p data-testid={testId} className="text-sm font-semibold text-destructive">
          przekroczono o {status.overBy ? money(status.overBy) : ""}
        </p>
      );
    case "stale":
      return (
        <p data-testid={testId} className="text-sm text-amber-600 dark:text-amber-400">
          Limit z {status.limitYear} — zaktualizuj w Ustawieniach
        </p>
      );
    case "missing":
      return (
        <p data-testid={testId} className="text-sm text-amber-600 dark:text-amber-400">
          Brak limitu na {status.year} — ustaw w Ustawieniach
        </p>
      );
  }
}

export function RetirementLimitsCard({
  statuses,
  accounts,
  loading,
  loadError,
}: RetirementLimitsCardProps) {
  if (loadError) {
    return (
      <BaseCard title="Limity IKE/IKZE" data-testid="retirement-limits-card">
        <p data-testid="retirement-limits-load-error" className="text-sm text-destructive">
          Nie udało się wczytać limitów: {loadError}
        </p>
      </BaseCard>
    );
  }
  if (loading || statuses.length === 0) return null;
  const year = statuses[0]?.year;
  return (
    <BaseCard title={`Limity IKE/IKZE ${year}`} data-testid="retirement-limits-card">
      <div className="space-y-4">
        {statuses.map((status) => {
          const name = accounts.find((a) => a.id === status.accountId)?.name ?? status.accountId;
          const progress = status.progress === null ? null : Number(status.progress);
          const kindLabel = status.kind === "IKE" ? "IKE" : "IKZE";
          return (
            <div
              key={status.accountId}
              data-testid={`limit-status-${status.accountId}`}
              role="group"
              aria-label={`Limit ${kindLabel} — ${name}`}
              className="space-y-1"
            >
              <div className="flex items-baseline justify-between gap-2">
                <span className="font-medium">{name}</span>
                <span data-testid={`limit-contributed-${status.accountId}`} className="text-sm">
                  {progress !== null && status.limit
                    ? `wpłacono ${money(status.contributed)} z ${money(status.limit)}`
                    : `wpłacono ${money(status.contributed)}`}
                </span>
              </div>
              {progress !== null && (
                <div className="h-2 w-full overflow-hidden rounded-full bg-muted">
                  <div
                    className={
                      status.state === "exceeded" ? "h-full bg-destructive" : "h-full bg-primary"
                    }
                    style={{ width: `${progress}%` }}
                  />
                </div>
              )}
              <StateLine status={status} />
              {status.ignoredForeignDeposits > 0 && (
                <p className="text-xs text-muted-foreground">
                  Pominięte wpłaty w walucie innej niż PLN: {status.ignoredForeignDeposits}
                </p>
              )}
            </div>
          );
        })}
      </div>
    </BaseCard>
  );
}
