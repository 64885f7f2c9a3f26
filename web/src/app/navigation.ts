// The main menu's entries and the rules that pick the active entry, the header title and the visible entries.
import type { DisplaySettings } from "../lib/settings/display-settings";
import { UI_TEXTS } from "../lib/texts";

export type NavIcon = "dashboard" | "wallet" | "scales" | "coins" | "settings";

export interface NavItem {
  path: string;
  label: string;
  /** Shown below the medium breakpoint instead of the label. */
  shortLabel?: string;
  icon: NavIcon;
  /** Whether an active entry goes into the header title. */
  namesHeader: boolean;
  testId?: string;
  /** The display flag of the menu group that hides this entry when false. */
  displayFlag?: keyof DisplaySettings["nav"];
}

export const NAV_ITEMS: readonly NavItem[] = Object.freeze([
  { path: "/", label: "Dashboard", icon: "dashboard", namesHeader: true },
  { path: "/portfolio", label: "Portfel", icon: "wallet", namesHeader: true },
  {
    path: "/rebalancing",
    label: "Rebalansowanie",
    shortLabel: "Rebalans",
    icon: "scales",
    namesHeader: false,
    testId: "nav-rebalancing",
    displayFlag: "rebalancing",
  },
  {
    path: "/dividends",
    label: UI_TEXTS.PL.DIVIDENDS.NAV,
    icon: "coins",
    namesHeader: false,
    testId: "nav-dividends",
    displayFlag: "dividends",
  },
  { path: "/settings", label: "Ustawienia", icon: "settings", namesHeader: false },
]);

/** "/" is active only on itself; any other entry on its path and every path below it. */
export function isActivePath(itemPath: string, currentPath: string): boolean {
  if (itemPath === "/") return currentPath === "/";
  return currentPath === itemPath || currentPath.startsWith(`${itemPath}/`);
}

export function visibleMenuItems(
  items: readonly NavItem[],
  settings: DisplaySettings,
): readonly NavItem[] {
  return items.filter((item) => !item.displayFlag || settings.nav[item.displayFlag]);
}

/** The label that follows "Kwintar" in the header, or null when the path names no entry. */
export function headerSuffix(currentPath: string): string | null {
  const item = NAV_ITEMS.find(
    (entry) => entry.namesHeader && isActivePath(entry.path, currentPath),
  );
  return item ? item.label : null;
}
