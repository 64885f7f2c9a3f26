// The start path a URL takes, the active menu entry, the header title and the menu entries the display settings leave.
import { describe, expect, it } from "vitest";
import { headerSuffix, isActivePath, NAV_ITEMS, visibleMenuItems } from "../src/app/navigation";
import { isDemoPath, isPublicRoute } from "../src/lib/start-paths";
import { DEFAULT_DISPLAY_SETTINGS } from "../src/lib/settings/display-settings";

describe("start paths", () => {
  it.each([
    ["/pomoc", true],
    ["/pomoc/", true],
    ["/zrodla", true],
    ["/prywatnosc/", true],
    ["/pomoc//", false],
    ["/Pomoc", false],
    ["/", false],
    ["/pomoc/x", false],
    ["", false],
  ])("isPublicRoute(%j) is %s", (path, expected) => {
    expect(isPublicRoute(path)).toBe(expected);
  });

  it.each([
    ["/demo", true],
    ["/demo/", true],
    ["/demo/portfolio", true],
    ["/demonstracja", false],
    ["/Demo", false],
    ["/", false],
  ])("isDemoPath(%j) is %s", (path, expected) => {
    expect(isDemoPath(path)).toBe(expected);
  });
});

describe("menu", () => {
  it.each([
    ["/", "/", true],
    ["/", "/portfolio", false],
    ["/portfolio", "/portfolio/gotowka", true],
    ["/portfolio", "/portfolios", false],
    ["/settings", "/settings/dane", true],
    ["/settings", "/settings", true],
    ["/rebalancing", "/", false],
  ])("entry %s is active on %s: %s", (item, path, expected) => {
    expect(isActivePath(item, path)).toBe(expected);
  });

  it.each([
    ["/", "Dashboard"],
    ["/portfolio", "Portfel"],
    ["/portfolio/gotowka", "Portfel"],
    ["/dividends", null],
    ["/settings/wyglad", null],
    ["/nieznana", null],
  ])("the header on %s goes on with %s", (path, suffix) => {
    expect(headerSuffix(path)).toBe(suffix);
  });

  it("keeps the order and drops only the entries whose flag is off", () => {
    const paths = (nav: { rebalancing: boolean; dividends: boolean }) =>
      visibleMenuItems(NAV_ITEMS, { ...DEFAULT_DISPLAY_SETTINGS, nav }).map((item) => item.path);
    expect(paths({ rebalancing: true, dividends: true })).toEqual([
      "/",
      "/portfolio",
      "/rebalancing",
      "/dividends",
      "/settings",
    ]);
    expect(paths({ rebalancing: false, dividends: true })).toEqual([
      "/",
      "/portfolio",
      "/dividends",
      "/settings",
    ]);
    expect(paths({ rebalancing: false, dividends: false })).toEqual([
      "/",
      "/portfolio",
      "/settings",
    ]);
  });
});
