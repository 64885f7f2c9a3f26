// The sub-portfolios hook: the sub-portfolio list and the operations that change it, through the one write path.
import { useCallback } from "react";
import type { SubPortfolio, SubPortfolioValues } from "../../core";
import { getQueryDb, mutateDatabase } from "../db";
import { runOperation, type OperationResult } from "./operation-result";
import { useCoreQuery } from "../use-core-query";

export interface UseSubPortfolios {
  subPortfolios: SubPortfolio[];
  loading: boolean;
  error: string | null;
  addSubPortfolio: (values: SubPortfolioValues) => Promise<OperationResult>;
  updateSubPortfolio: (id: string, values: SubPortfolioValues) => Promise<OperationResult>;
  /** Assets, accounts and transactions that named it are kept, with no sub-portfolio. */
  deleteSubPortfolio: (id: string) => Promise<OperationResult>;
  clearAllData: () => Promise<OperationResult>;
  refetch: () => Promise<void>;
}

const NO_ROWS: never[] = [];
const readSubPortfolios = () => getQueryDb().listSubPortfolios();

export function useSubPortfolios(): UseSubPortfolios {
  const list = useCoreQuery(readSubPortfolios, {
    initial: NO_ROWS,
    failure: "Nie udało się wczytać sub-portfeli",
  });
  const { reload, setError } = list;

  const addSubPortfolio = useCallback(
    (values: SubPortfolioValues) =>
      runOperation(
        { reload, setError },
        async () => {
          await mutateDatabase((db) => db.createSubPortfolio(values, Date.now()));
        },
        "Nie udało się dodać sub-portfela",
      ),
    [reload, setError],
  );

  const updateSubPortfolio = useCallback(
    (id: string, values: SubPortfolioValues) =>
      runOperation(
        { reload, setError },
        async () => {
          await mutateDatabase((db) => db.updateSubPortfolio(id, values, Date.now()));
        },
        "Nie udało się zaktualizować sub-portfela",
      ),
    [reload, setError],
  );

  const deleteSubPortfolio = useCallback(
    (id: string) =>
      runOperation(
        { reload, setError },
        async () => {
          await mutateDatabase((db) => db.deleteSubPortfolio(id));
        },
        "Nie udało się usunąć sub-portfela",
      ),
    [reload, setError],
  );

  const clearAllData = useCallback(
    () =>
      runOperation(
        { reload, setError },
        () => mutateDatabase((db) => db.clearAllSubPortfolios()),
        "Nie udało się wyczyścić sub-portfeli",
      ),
    [reload, setError],
  );

  return {
    subPortfolios: list.data,
    loading: list.loading,
    error: list.error,
    addSubPortfolio,
    updateSubPortfolio,
    deleteSubPortfolio,
    clearAllData,
    refetch: reload,
  };
}
