// The accounts hook: the account list and the operations that change it, through the one write path.
import { useCallback } from "react";
import type { Account, AccountValues, RetirementLimitInput } from "../../core";
import { getQueryDb, localDateString, mutateDatabase } from "../db";
import { runOperation, type OperationResult } from "./operation-result";
import { useCoreQuery } from "../use-core-query";

export interface UseAccounts {
  accounts: Account[];
  loading: boolean;
  error: string | null;
  /** On success `data` holds the new id and the values as the core stored them. */
  addAccount: (
    values: AccountValues,
    limits?: RetirementLimitInput[],
  ) => Promise<OperationResult<{ id: string } & AccountValues>>;
  updateAccount: (
    id: string,
    values: AccountValues,
    limits?: RetirementLimitInput[],
  ) => Promise<OperationResult>;
  updateAccountSubPortfolio: (
    id: string,
    subPortfolioId: string | null,
  ) => Promise<OperationResult>;
  deleteAccount: (id: string) => Promise<OperationResult>;
  clearAllData: () => Promise<OperationResult>;
  refetch: () => Promise<void>;
}

const NO_ROWS: never[] = [];
const readAccounts = () => getQueryDb().listAccounts();

// The core validates every value, checks the limits and refuses what may not be deleted; the
// hook only passes "now" and today's local date and reports the outcome.
export function useAccounts(): UseAccounts {
  const list = useCoreQuery(readAccounts, {
    initial: NO_ROWS,
    failure: "Nie udało się wczytać kont",
  });
  const { reload, setError } = list;

  const addAccount = useCallback(
    (values: AccountValues, limits?: RetirementLimitInput[]) =>
      runOperation(
        { reload, setError },
        async () => {
          const created = await mutateDatabase((db) =>
            db.createAccount(values, limits ?? null, Date.now(), localDateString()),
          );
          return { id: created.id, ...created.data };
        },
        "Nie udało się dodać konta",
      ),
    [reload, setError],
  );

  const updateAccount = useCallback(
    (id: string, values: AccountValues, limits?: RetirementLimitInput[]) =>
      runOperation(
        { reload, setError },
        async () => {
          await mutateDatabase((db) =>
            db.updateAccount(id, values, limits ?? null, Date.now(), localDateString()),
          );
        },
        "Nie udało się zaktualizować konta",
      ),
    [reload, setError],
  );

  const updateAccountSubPortfolio = useCallback(
    (id: string, subPortfolioId: string | null) =>
      runOperation(
        { reload, setError },
        async () => {
          await mutateDatabase((db) =>
            db.updateAccountSubPortfolio(id, subPortfolioId, Date.now()),
          );
        },
        "Nie udało się zaktualizować sub-portfela konta",
      ),
    [reload, setError],
  );

  const deleteAccount = useCallback(
    (id: string) =>
      runOperation(
        { reload, setError },
        async () => {
          await mutateDatabase((db) => db.deleteAccount(id));
        },
        "Nie udało się usunąć konta",
      ),
    [reload, setError],
  );

  const clearAllData = useCallback(
    () =>
      runOperation(
        { reload, setError },
        () => mutateDatabase((db) => db.clearAllAccounts()),
        "Nie udało się wyczyścić kont",
      ),
    [reload, setError],
  );

  return {
    accounts: list.data,
    loading: list.loading,
    error: list.error,
    addAccount,
    updateAccount,
    updateAccountSubPortfolio,
    deleteAccount,
    clearAllData,
    refetch: reload,
  };
}
