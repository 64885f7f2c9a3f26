// The positions list's sort and filter, stored 500 ms after the last change (and at once when
// the screen goes away), so quick changes make one write.
import { useCallback, useEffect, useRef, useState } from "react";
import {
  DEFAULT_PORTFOLIO_VIEW,
  getPortfolioView,
  savePortfolioView,
  type PortfolioView,
} from "../lib/settings/store";

export const PORTFOLIO_VIEW_SAVE_MS = 500;

function readView(): PortfolioView {
  try {
    return getPortfolioView();
  } catch (error) {
    console.error("Failed to read the Portfel view:", error);
    return DEFAULT_PORTFOLIO_VIEW;
  }
}

function store(view: PortfolioView): void {
  savePortfolioView(view).catch((error: unknown) => {
    console.error("Failed to save the Portfel view:", error);
  });
}

export function usePortfolioView(): [PortfolioView, (view: PortfolioView) => void] {
  const [view, setView] = useState<PortfolioView>(readView);
  const pending = useRef<PortfolioView | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
      if (pending.current) store(pending.current);
      pending.current = null;
    },
    [],
  );

  const set = useCallback((next: PortfolioView) => {
    setView(next);
    pending.current = next;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      const last = pending.current;
      pending.current = null;
      if (last) store(last);
    }, PORTFOLIO_VIEW_SAVE_MS);
  }, []);

  return [view, set];
}
