// The stored colour-scheme preference and its application to the page, with a scriptable system scheme.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  applyTheme,
  getThemePreference,
  parseThemePreference,
  setThemePreference,
  THEME_STORAGE_KEY,
} from "../src/platform";

/** A stand-in for the system's "(prefers-color-scheme: dark)" query that a test can switch. */
class FakeSchemeQuery {
  matches: boolean;
  readonly listeners = new Set<(event: MediaQueryListEvent) => void>();

  constructor(dark: boolean) {
    this.matches = dark;
  }

  addEventListener(_type: "change", listener: (event: MediaQueryListEvent) => void) {
    this.listeners.add(listener);
  }

  removeEventListener(_type: "change", listener: (event: MediaQueryListEvent) => void) {
    this.listeners.delete(listener);
  }

  switchTo(dark: boolean) {
    this.matches = dark;
    for (const listener of this.listeners) listener({ matches: dark } as MediaQueryListEvent);
  }
}

let query: FakeSchemeQuery;
let stop: (() => void) | undefined;
const isDark = () => document.documentElement.classList.contains("dark");

beforeEach(() => {
  query = new FakeSchemeQuery(false);
  window.matchMedia = vi.fn((text: string) => {
    expect(text).toBe("(prefers-color-scheme: dark)");
    return query as unknown as MediaQueryList;
  });
  localStorage.clear();
});

afterEach(() => {
  stop?.();
  stop = undefined;
  document.documentElement.classList.remove("dark");
});

describe("theme preference", () => {
  it.each([
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    ["Dark", "system"],
    ["blue", "system"],
    [" dark", "system"],
    ["", "system"],
    [null, "system"],
  ])("reads the stored %j as %s", (stored, expected) => {
    expect(parseThemePreference(stored)).toBe(expected);
    if (stored === null) localStorage.removeItem(THEME_STORAGE_KEY);
    else localStorage.setItem(THEME_STORAGE_KEY, stored);
    expect(getThemePreference()).toBe(expected);
  });

  it("stores the preference under kwintar-theme without applying it", () => {
    setThemePreference("dark");
    expect(localStorage.getItem("kwintar-theme")).toBe("dark");
    expect(isDark()).toBe(false);
  });

  it("reads system and skips the write when the storage refuses access", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(getThemePreference()).toBe("system");
    expect(() => setThemePreference("light")).not.toThrow();
    query.matches = true;
    stop = applyTheme();
    expect(isDark()).toBe(true);
  });
});

describe("applyTheme", () => {
  it.each([
    ["light", false, false],
    ["light", true, false],
    ["dark", false, true],
    ["system", false, false],
    ["system", true, true],
  ] as const)("with %s and a dark system %s makes the page dark: %s", (pref, systemDark, dark) => {
    setThemePreference(pref);
    query.matches = systemDark;
    stop = applyTheme();
    expect(isDark()).toBe(dark);
  });

  it("follows the system live for system, and stops once the preference is light", () => {
    stop = applyTheme();
    query.switchTo(true);
    expect(isDark()).toBe(true);
    query.switchTo(false);
    expect(isDark()).toBe(false);

    setThemePreference("light");
    stop = applyTheme();
    query.switchTo(true);
    expect(isDark()).toBe(false);
    expect(query.listeners.size).toBe(0);
  });

  it("keeps exactly one follower however often it is applied", () => {
    applyTheme();
    applyTheme();
    stop = applyTheme();
    expect(query.listeners.size).toBe(1);
    stop();
    expect(query.listeners.size).toBe(0);
    query.switchTo(true);
    expect(isDark()).toBe(false);
  });

  it("an old stop function does not remove the newer follower", () => {
    const first = applyTheme();
    stop = applyTheme();
    first();
    expect(query.listeners.size).toBe(1);
  });

  it("installs no follower where the platform offers no scheme query", () => {
    Object.defineProperty(window, "matchMedia", {
      value: undefined,
      configurable: true,
      writable: true,
    });
    setThemePreference("system");
    stop = applyTheme();
    expect(isDark()).toBe(false);
    expect(() => stop?.()).not.toThrow();
  });
});
