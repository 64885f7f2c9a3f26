// What the interface shows: the display settings record, its defaults and the hook that keeps it current.
import { useCallback, useEffect, useState } from "react";
import { onDataChanged } from "../lib/db";
import { getDisplaySettings, saveDisplaySettings } from "./store";

export interface DisplaySettings {
  nav: { rebalancing: boolean; dividends: boolean };
  portfolioRow: {
    dimensions: boolean;
    quantityPrice: boolean;
    priceOrigin: boolean;
    profitLoss: boolean;
  };
  dashboard: { contributions: boolean };
}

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

/**
 * The current display settings and their save function. The settings are read again on every
 * change of the data, in this page or another; an equal re-read keeps the held value.
 */
export function useDisplaySettings(): [DisplaySettings, (next: DisplaySettings) => void] {
  const [settings, setSettings] = useState<DisplaySettings>(readDisplaySettings);

  useEffect(() => {
    const reload = () => {
      const fresh = readDisplaySettings();
      setSettings((held) => (JSON.stringify(held) === JSON.stringify(fresh) ? held : fresh));
    };
    reload();
    return onDataChanged(reload);
  }, []);

  const save = useCallback((next: DisplaySettings) => {
    // The screen follows the choice at once; the write comes after.
    setSettings(next);
    saveDisplaySettings(next).catch((error: unknown) => {
      console.error("Failed to save the display settings:", error);
    });
  }, []);

  return [settings, save];
}
