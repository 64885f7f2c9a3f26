// The appearance section over the real core module: two quick switches both last, and the theme
// is a device preference applied at once.
import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it } from "vitest";
import { THEME_STORAGE_KEY } from "../src/platform";
import { AppearanceSection } from "../src/settings/AppearanceSection";
import { DEFAULT_DISPLAY_SETTINGS, useDisplaySettings } from "../src/lib/settings/display-settings";
import * as store from "../src/lib/settings/store";
import { realModuleBuilt, useRealDatabase } from "./real-database";

describe.skipIf(!realModuleBuilt)("appearance section", () => {
  const updates = useRealDatabase();

  it("keeps both of two switches turned off before the screen redraws", () => {
    render(createElement(AppearanceSection));
    const dividends = screen.getByTestId("display-toggle-dividends");
    const profitLoss = screen.getByTestId("display-toggle-profitLoss");
    expect(dividends.getAttribute("role")).toBe("switch");
    // Both clicks land on the handlers of one render: the second save must build on the first.
    act(() => {
      fireEvent.click(dividends);
      fireEvent.click(profitLoss);
    });
    const expected = {
      ...DEFAULT_DISPLAY_SETTINGS,
      nav: { rebalancing: true, dividends: false },
      portfolioRow: { ...DEFAULT_DISPLAY_SETTINGS.portfolioRow, profitLoss: false },
    };
    expect(store.getDisplaySettings()).toEqual(expected);
    expect(updates.count).toBe(2);
    expect([
      (dividends as HTMLInputElement).checked,
      (profitLoss as HTMLInputElement).checked,
    ]).toEqual([false, false]);
  });

  it("builds each change on the latest held value, not on the last render's", () => {
    const { result } = renderHook(() => useDisplaySettings());
    const [, save] = result.current;
    act(() => {
      save((held) => ({ ...held, nav: { ...held.nav, dividends: false } }));
      save((held) => ({ ...held, dashboard: { contributions: false } }));
    });
    expect(store.getDisplaySettings()).toEqual({
      ...DEFAULT_DISPLAY_SETTINGS,
      nav: { rebalancing: true, dividends: false },
      dashboard: { contributions: false },
    });
  });

  it("stores and applies the theme on this device without writing to the database", () => {
    render(createElement(AppearanceSection));
    const dark = screen.getByTestId("theme-option-dark") as HTMLInputElement;
    expect((screen.getByTestId("theme-option-system") as HTMLInputElement).checked).toBe(true);
    fireEvent.click(dark);
    expect(dark.checked).toBe(true);
    expect(window.localStorage.getItem(THEME_STORAGE_KEY)).toBe("dark");
    expect(document.documentElement.classList.contains("dark")).toBe(true);
    expect(updates.count).toBe(0);
  });
});
