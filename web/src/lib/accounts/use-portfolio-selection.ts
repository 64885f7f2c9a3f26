// The selected sub-portfolio, kept in the URL query key "portfolio".
import { useCallback, useEffect, useTransition } from "react";
import { useSearchParams } from "react-router";
import type { SubPortfolio } from "../../core";
import { useSubPortfolios } from "./use-sub-portfolios";

export const PORTFOLIO_PARAM = "portfolio";

export interface PortfolioSelection {
  /** The selected sub-portfolio's id, or null for the whole portfolio. */
  selectedId: string | null;
  select: (id: string | null) => void;
  isPending: boolean;
  subPortfolios: SubPortfolio[];
  loading: boolean;
}

export function usePortfolioSelection(): PortfolioSelection {
  const { subPortfolios, loading } = useSubPortfolios();
  const [searchParams, setSearchParams] = useSearchParams();
  const [isPending, startTransition] = useTransition();

  const requested = searchParams.get(PORTFOLIO_PARAM) ?? "";
  const known = requested !== "" && subPortfolios.some((item) => item.id === requested);
  const selectedId = known ? requested : null;
  // With no sub-portfolios at all (not yet created, or the list failed) a link keeps its parameter.
  const stale = requested !== "" && !loading && subPortfolios.length > 0 && !known;

  useEffect(() => {
    if (!stale) return;
    setSearchParams(
      (params) => {
        const next = new URLSearchParams(params);
        next.delete(PORTFOLIO_PARAM);
        return next;
      },
      { replace: true },
    );
  }, [stale, setSearchParams]);

  // URL state of the portfolio pages replaces the history entry, never adds one.
  const select = useCallback(
    (id: string | null) => {
      startTransition(() => {
        setSearchParams(
          (params) => {
            const next = new URLSearchParams(params);
            if (id) next.set(PORTFOLIO_PARAM, id);
            else next.delete(PORTFOLIO_PARAM);
            return next;
          },
          { replace: true },
        );
      });
    },
    [setSearchParams],
  );

  return { selectedId, select, isPending, subPortfolios, loading };
}
