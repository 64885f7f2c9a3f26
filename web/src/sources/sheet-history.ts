// The history tabs of a sheet source (historia_mies, historia_rok): downloaded and stored as
// "sheet" closes by the history sync once a week, or on request from the settings.
import { isDemoMode } from "../lib/demo-mode";
import {
  sheetHistoryPlan,
  storeSheetHistory,
  type PriceSource,
  type SheetHistoryCounts,
} from "../core/source";
import { mutateDatabase } from "../lib/db";
import { fetchText } from "./catalog";

export function sheetHistoryTabs(source: PriceSource) {
  return source.kind === "sheet" ? sheetHistoryPlan(source, Date.now()).tabs : [];
}

export function hasHistoryTabs(source: PriceSource): boolean {
  return sheetHistoryTabs(source).length > 0;
}

/** A sheet with history tabs never read, or read at least 7 days before `now`. */
export function sheetHistoryDue(source: PriceSource, now: number): boolean {
  return source.kind === "sheet" && sheetHistoryPlan(source, now).due;
}

/**
 * Downloads every history tab, then stores their rows in one transaction. A failed download or
 * a tab that breaks the template fails the whole read and stores nothing.
 */
export async function readSheetHistoryTabs(source: PriceSource): Promise<SheetHistoryCounts> {
  if (source.kind !== "sheet" || !("sheet" in source.mapping) || !source.mapping.sheet) {
    throw new Error("Źródło nie jest arkuszem Kwintara");
  }
  if (isDemoMode()) return { rows: 0, rejected: 0, skipped: 0 };
  const tabs: { role: string; gid: string; text: string }[] = [];
  for (const tab of sheetHistoryTabs(source)) {
    tabs.push({ ...tab, text: await fetchText(tab.url, "own-source-history") });
  }
  const now = Date.now();
  const counts = await mutateDatabase(() => storeSheetHistory(source.id, tabs, now));
  source.historyReadAt = now;
  return counts;
}
