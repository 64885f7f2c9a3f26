// The retirement limit statuses of every IKE and IKZE account, current with the data.
import { UI_TEXTS } from "../lib/texts";
import type { RetirementLimitRow, RetirementLimitStatus } from "../core";
import { getQueryDb, localDateString } from "../lib/db";
import { useCoreQuery } from "../lib/use-core-query";

export interface UseRetirementLimits {
  statuses: RetirementLimitStatus[];
  limits: RetirementLimitRow[];
  loading: boolean;
  loadError: string | null;
}

const NONE: Pick<UseRetirementLimits, "statuses" | "limits"> = { statuses: [], limits: [] };

function readLimits(): Pick<UseRetirementLimits, "statuses" | "limits"> {
  const { statuses, limits } = getQueryDb().retirementLimitStatuses(localDateString());
  return { statuses, limits };
}

/**
 * Reads the statuses for today's local date at once and again, without debounce, on every change
 * notice of this page or another tab. A failed read keeps the previous statuses.
 */
export function useRetirementLimits(): UseRetirementLimits {
  const query = useCoreQuery(readLimits, {
    initial: NONE,
    failure: UI_TEXTS.PL.ERRORS.FETCH_RETIREMENT_LIMITS,
  });
  return { ...query.data, loading: query.loading, loadError: query.error };
}
