// The "Wygląd" settings: the colour theme of this device and the seven display switches.
import { useId, useState } from "react";
import { UI_TEXTS } from "../lib/texts";
import {
  applyTheme,
  getThemePreference,
  setThemePreference,
  type ThemePreference,
} from "../platform";
import { useDisplaySettings, type DisplaySettings } from "../lib/settings/display-settings";

const TEXTS = UI_TEXTS.PL.SETTINGS.DISPLAY;

type Group = keyof DisplaySettings;

interface Toggle {
  group: Group;
  flag: string;
  label: string;
}

const THEMES: readonly { value: ThemePreference; label: string }[] = [
  { value: "system", label: TEXTS.THEME_SYSTEM },
  { value: "light", label: TEXTS.THEME_LIGHT },
  { value: "dark", label: TEXTS.THEME_DARK },
];

const SECTIONS: readonly { title: string; hint?: string; toggles: Toggle[] }[] = [
  {
    title: TEXTS.NAV_TITLE,
    hint: TEXTS.NAV_HINT,
    toggles: [
      { group: "nav", flag: "rebalancing", label: TEXTS.REBALANCING },
      { group: "nav", flag: "dividends", label: TEXTS.DIVIDENDS },
    ],
  },
  {
    title: TEXTS.ROW_TITLE,
    hint: TEXTS.ROW_HINT,
    toggles: [
      { group: "portfolioRow", flag: "dimensions", label: TEXTS.DIMENSIONS },
      { group: "portfolioRow", flag: "quantityPrice", label: TEXTS.QUANTITY_PRICE },
      { group: "portfolioRow", flag: "priceOrigin", label: TEXTS.PRICE_ORIGIN },
      { group: "portfolioRow", flag: "profitLoss", label: TEXTS.PROFIT_LOSS },
    ],
  },
  {
    title: TEXTS.DASHBOARD_TITLE,
    toggles: [{ group: "dashboard", flag: "contributions", label: TEXTS.CONTRIBUTIONS }],
  },
];

function flagOf(settings: DisplaySettings, toggle: Toggle): boolean {
  return (settings[toggle.group] as Record<string, boolean>)[toggle.flag] !== false;
}

/** The settings with only that one flag changed. */
export function withFlag(settings: DisplaySettings, toggle: Toggle, on: boolean): DisplaySettings {
  return { ...settings, [toggle.group]: { ...settings[toggle.group], [toggle.flag]: on } };
}

export function AppearanceSection() {
  const [theme, setTheme] = useState<ThemePreference>(getThemePreference);
  const [settings, save] = useDisplaySettings();
  const themeName = useId();

  function chooseTheme(preference: ThemePreference) {
    setThemePreference(preference);
    applyTheme();
    setTheme(preference);
  }

  return (
    <div className="flex flex-col gap-6">
      <fieldset className="flex flex-col gap-2">
        <legend className="font-medium">{TEXTS.THEME_TITLE}</legend>
        <p className="text-xs text-muted-foreground">{TEXTS.THEME_HINT}</p>
        <div className="flex flex-wrap gap-4">
          {THEMES.map((option) => (
            <label key={option.value} className="flex items-center gap-2 text-sm">
              <input
                type="radio"
                name={themeName}
                value={option.value}
                checked={theme === option.value}
                data-testid={`theme-option-${option.value}`}
                onChange={() => chooseTheme(option.value)}
              />
              {option.label}
            </label>
          ))}
        </div>
      </fieldset>
      {SECTIONS.map((section) => (
        <section key={section.title} className="flex flex-col gap-2">
          <h3 className="font-medium">{section.title}</h3>
          {section.hint ? <p className="text-xs text-muted-foreground">{section.hint}</p> : null}
          {section.toggles.map((toggle) => (
            <label key={toggle.flag} className="flex items-center gap-2 text-sm">
              <input
                type="checkbox"
                role="switch"
                checked={flagOf(settings, toggle)}
                aria-checked={flagOf(settings, toggle)}
                data-testid={`display-toggle-${toggle.flag}`}
                onChange={(event) => {
                  const on = event.target.checked;
                  save((held) => withFlag(held, toggle, on));
                }}
              />
              {toggle.label}
            </label>
          ))}
        </section>
      ))}
    </div>
  );
}
