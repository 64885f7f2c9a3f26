// The start guide's state: the card the data calls for, and the two settings that hide the guide
// and skip its price-source step.
import { useCallback } from "react";
import { isDemoMode } from "../lib/demo-mode";
import type { GuideCard, GuideSettingKey } from "../core";
import { getQueryDb, mutateDatabase } from "../lib/db";
import { useCoreQuery } from "../lib/use-core-query";

export const NO_GUIDE: GuideCard = Object.freeze({ card: null, items: [] }) as GuideCard;

/** The instant that starts the local calendar day of `now`. */
export function localMidnight(now: Date = new Date()): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
}

/** Stores the key (insert or replace) through the one write path. */
export function writeGuideSetting(key: GuideSettingKey, value: number): Promise<void> {
  return mutateDatabase((db) => db.storeGuideSetting(key, value));
}

const decideGuide = (): GuideCard => getQueryDb().decideGuide(localMidnight()).decision;

export interface UseStartGuide {
  decision: GuideCard;
  hide: () => Promise<void>;
  skipSource: () => Promise<void>;
}

/**
 * Decides at once and again on every change notice of this page or another tab; a failed read
 * keeps the previous decision. In the demo there is never a card.
 */
export function useStartGuide(): UseStartGuide {
  // A failed read keeps the previous decision; the guide is a hint, not worth a message.
  const { data: decision } = useCoreQuery(decideGuide, {
    initial: NO_GUIDE,
    failure: "",
    enabled: !isDemoMode(),
  });

  const hide = useCallback(() => writeGuideSetting("guide_hidden_at", Date.now()), []);
  const skipSource = useCallback(
    () => writeGuideSetting("guide_source_skipped_at", Date.now()),
    [],
  );
  return { decision, hide, skipSource };
}
