// The account shown by the positions list, kept in the URL query key "account".
import { useCallback, useEffect, useMemo } from "react";
import { useSearchParams } from "react-router";
import type { Account } from "../core";
import { useAccounts } from "../lib/accounts";

export const ACCOUNT_PARAM = "account";

export interface AccountSelection {
  selectedId: string | null;
  select: (id: string | null) => void;
  /** Every account except liabilities. */
  accounts: Account[];
  loading: boolean;
  /** The URL names an account while the accounts still load. */
  pending: boolean;
}

export function useAccountSelection(): AccountSelection {
  const { accounts: all, loading, error } = useAccounts();
  const [searchParams, setSearchParams] = useSearchParams();
  const accounts = useMemo(() => all.filter((account) => account.type !== "LIABILITY"), [all]);
  const requested = searchParams.get(ACCOUNT_PARAM);
  const known = requested !== null && accounts.some((account) => account.id === requested);
  const selectedId = known ? requested : null;
  const pending = requested !== null && loading;
  const unknown = requested !== null && !loading && error === null && !known;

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

  // A key that names no listed account falls back to all accounts.
  useEffect(() => {
    if (unknown) select(null);
  }, [unknown, select]);

  return { selectedId, select, accounts, loading, pending };
}
