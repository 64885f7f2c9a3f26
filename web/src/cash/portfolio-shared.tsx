// Helpers the cash ledger shares with the portfolio page: the selected account in the URL, the
// view switch, the short date and the ledger's address.
import { useCallback, useEffect, useMemo } from "react";
import { useSearchParams } from "react-router";
import type { Account } from "../core";
import { useAccounts } from "../lib/accounts";
import { Button } from "../ui";

export const ACCOUNT_PARAM = "account";

export type PortfolioViewKind = "positions" | "structure" | "ledger";

export interface AccountSelection {
  selectedId: string | null;
  select: (id: string | null) => void;
  /** Every account except LIABILITY ones. */
  accounts: Account[];
  loading: boolean;
  /** The URL names an account while the accounts still load. */
  pending: boolean;
}

/** The account chosen in the query key "account"; changes replace the history entry. */
export function useAccountSelection(): AccountSelection {
  const { accounts: all, loading, error } = useAccounts();
  const [searchParams, setSearchParams] = useSearchParams();
  const accounts = useMemo(() => all.filter((a) => a.type !== "LIABILITY"), [all]);
  const requested = searchParams.get(ACCOUNT_PARAM);
  const known = requested !== null && accounts.some((a) => a.id === requested);
  const stale = requested !== null && !loading && !error && !known;

  const select = useCallback(
    (id: string | null) => {
      setSearchParams(
        (params) => {
          const next = new URLSearchParams(params);
          if (id) next.set(ACCOUNT_PARAM, id);
          else next.delete(ACCOUNT_PARAM);
          return next;
        },
        { replace: true },
      );
    },
    [setSearchParams],
  );

  useEffect(() => {
    if (stale) select(null);
  }, [stale, select]);

  return {
    selectedId: known ? requested : null,
    select,
    accounts,
    loading,
    pending: requested !== null && loading,
  };
}

/** The cash ledger's address, for one account or all. */
export function cashLedgerUrl(accountId: string | null): string {
  return accountId
    ? `/portfolio/gotowka?${ACCOUNT_PARAM}=${encodeURIComponent(accountId)}`
    : "/portfolio/gotowka";
}

const SHORT_DATE = new Intl.DateTimeFormat("pl-PL", { timeZone: "UTC" });

/** "2025-03-07" → "7.03.2025": the calendar day at UTC midnight, shown in UTC. */
export function formatDateShortPl(date: string): string {
  const instant = new Date(`${date}T00:00:00Z`);
  return Number.isNaN(instant.getTime()) ? date : SHORT_DATE.format(instant);
}

const VIEWS: { kind: PortfolioViewKind; label: string; testId: string }[] = [
  { kind: "positions", label: "Pozycje", testId: "portfolio-view-positions" },
  { kind: "structure", label: "Struktura", testId: "portfolio-view-structure" },
  { kind: "ledger", label: "Operacje gotówkowe", testId: "portfolio-view-ledger" },
];

export function PortfolioViewSwitch({
  active,
  onSelect,
}: {
  active: PortfolioViewKind;
  onSelect: (view: PortfolioViewKind) => void;
}) {
  return (
    <div role="group" aria-label="Widok portfela" className="flex flex-wrap gap-1">
      {VIEWS.map((view) => (
        <Button
          key={view.kind}
          type="button"
          size="sm"
          variant={view.kind === active ? "default" : "outline"}
          aria-pressed={view.kind === active}
          data-testid={view.testId}
          onClick={() => onSelect(view.kind)}
        >
          {view.label}
        </Button>
      ))}
    </div>
  );
}
