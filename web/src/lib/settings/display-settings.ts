// What the interface shows: the display settings record, its defaults and the hook that keeps it current.
import { useCallback, useEffect, useRef, useState } from "react";
import { onDataChanged } from "../db";
import { getDisplaySettings, saveDisplaySettings, type DisplaySettings } from "./store";

export type { DisplaySettings } from "./store";

export const DEFAULT_DISPLAY_SETTINGS: DisplaySettings = Object.freeze({
  nav: Object.freeze({ rebalancing: true, dividends: true }),
  portfolioRow: Object.freeze({
    dimensions: true,
    quantityPrice: true,
    priceOrigin: true,
    profitLoss: true,
  }),
  dashboard: Object.freeze({ contributions: true }),
});

function readDisplaySettings(): DisplaySettings {
  try {
    return getDisplaySettings();
  } catch (error) {
    console.error("Failed to read the display settings:", error);
    return DEFAULT_DISPLAY_SETTINGS;
  }
}

/** New settings, or a change computed from the latest held settings. */
export type DisplaySettingsUpdate = DisplaySettings | ((held: DisplaySettings) => DisplaySettings);

/**
 * The current display settings and their save function. The settings are read again on every
 * change of the data, in this page or another; an equal re-read keeps the held value. A change
 * given as a function is applied to the latest held value, not to the one of the last render,
 * so that two quick changes both last.
 */
export function useDisplaySettings(): [DisplaySettings, (next: DisplaySettingsUpdate) => void] {
  const [settings, setSettings] = useState<DisplaySettings>(readDisplaySettings);
  const latest = useRef(settings);

  useEffect(() => {
    const reload = () => {
      const fresh = readDisplaySettings();
      if (JSON.stringify(latest.current) === JSON.stringify(fresh)) return;
      latest.current = fresh;
      setSettings(fresh);
    };
    reload();
    return onDataChanged(reload);
  }, []);

  const save = useCallback((update: DisplaySettingsUpdate) => {
    const next = typeof update === "function" ? update(latest.current) : update;
    // The screen follows the choice at once; the write comes after.
    latest.current = next;
    setSettings(next);
    saveDisplaySettings(next).catch((error: unknown) => {
      console.error("Failed to save the display settings:", error);
    });
  }, []);

  return [settings, save];
}
