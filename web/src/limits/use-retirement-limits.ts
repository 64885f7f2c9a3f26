// The retirement limit statuses of every IKE and IKZE account, current with the data.
import { useCallback, useEffect, useRef, useState } from "react";
import { UI_TEXTS } from "../lib/texts";
import type { RetirementLimitRow, RetirementLimitStatus } from "../core";
import { getQueryDb, initializeDatabase, localDateString, onDataChanged } from "../lib/db";

export interface UseRetirementLimits {
  statuses: RetirementLimitStatus[];
  limits: RetirementLimitRow[];
  loading: boolean;
  loadError: string | null;
}

/**
 * Reads the statuses for today's local date at once and again, without debounce, on every change
 * notice of this page or another tab. A failed read keeps the previous statuses.
 */
export function useRetirementLimits(): UseRetirementLimits {
  const [state, setState] = useState<UseRetirementLimits>({
    statuses: [],
    limits: [],
    loading: true,
    loadError: null,
  });
  const mounted = useRef(true);

  const load = useCallback(async () => {
    try {
      await initializeDatabase();
      const { statuses, limits } = getQueryDb().retirementLimitStatuses(localDateString());
      if (mounted.current) setState({ statuses, limits, loading: false, loadError: null });
    } catch (error) {
      const message =
        error instanceof Error && error.message
          ? error.message
          : UI_TEXTS.PL.ERRORS.FETCH_RETIREMENT_LIMITS;
      if (mounted.current) setState((prev) => ({ ...prev, loading: false, loadError: message }));
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    const onChange = () => void load();
    onChange();
    const stop = onDataChanged(onChange);
    return () => {
      mounted.current = false;
      stop();
    };
  }, [load]);

  return state;
}
