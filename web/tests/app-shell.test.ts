// The route table and the shell in the page: which page each path shows, the redirect, the menu and the banners.
import { act, cleanup, render, screen } from "@testing-library/react";
import { createElement } from "react";
import { MemoryRouter, useLocation, useNavigate } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppRoutes } from "../src/app/AppRoutes";
import { enterDemoMode } from "../src/lib/demo-mode";
import { initializeDatabase, mutateDatabase } from "../src/lib/db";
import { setSaveStatus } from "../src/lib/db/persistence";
import {
  DEFAULT_DISPLAY_SETTINGS,
  type DisplaySettings,
} from "../src/lib/settings/display-settings";
import { createHarness, type Harness } from "./db-harness";

const reminder = vi.hoisted(() => ({
  showBar: false,
  hasUnbackedChanges: false,
  lastBackupAt: null as number | null,
  daysSinceBackup: null as number | null,
  snooze: () => undefined,
}));
vi.mock("../src/portability/backup-reminder", () => ({
  useBackupReminder: () => reminder,
  BackupExportDialog: () => null,
}));

let h: Harness;
let stored: DisplaySettings;
let navigateTo: (delta: number) => void;

function Probe() {
  const location = useLocation();
  const navigate = useNavigate();
  navigateTo = (delta) => void navigate(delta);
  return createElement("output", { "data-testid": "probe" }, location.pathname);
}

function renderAt(entries: string[]) {
  return render(
    createElement(
      MemoryRouter,
      { initialEntries: entries, initialIndex: entries.length - 1 },
      createElement(AppRoutes),
      createElement(Probe),
    ),
  );
}

beforeEach(async () => {
  h = await createHarness();
  stored = DEFAULT_DISPLAY_SETTINGS;
  h.fake.handlers["settings.get"] = () => ({ result: stored });
  h.fake.handlers["settings.set"] = (args) => {
    stored = args["value"] as DisplaySettings;
    return { result: stored };
  };
  await initializeDatabase();
  Object.assign(reminder, { showBar: false, hasUnbackedChanges: false, daysSinceBackup: null });
});

afterEach(() => {
  cleanup();
  setSaveStatus("ok");
  h.dispose();
});

describe("route table", () => {
  it.each([
    ["/", "dashboard-page"],
    ["/portfolio", "portfolio-page"],
    ["/portfolio/gotowka", "cash-ledger-page"],
    ["/rebalancing", "rebalancing-page"],
    ["/dividends", "dividends-page"],
    ["/debug", "debug-page"],
    ["/settings", "settings-group-dane"],
    ["/settings/dane", "settings-section-dane"],
    ["/settings/o-kwintaru", "app-version"],
    ["/settings/network-log", "network-log-page"],
    ["/settings/ceny", "settings-section-ceny"],
    ["/settings/ceny/stan", "price-status-page"],
  ])("%s shows %s inside the shell", (path, testId) => {
    renderAt([path]);
    expect(screen.getByTestId(testId)).toBeTruthy();
    expect(screen.getByTestId("app-header-title")).toBeTruthy();
  });

  it.each(["/settings/xyz", "/settings/dane/x", "/settings/network-log/x"])(
    "%s lands on the index and replaces its own history entry",
    async (path) => {
      renderAt(["/portfolio", path]);
      expect(screen.getByTestId("probe").textContent).toBe("/settings");
      act(() => navigateTo(-1));
      expect(screen.getByTestId("probe").textContent).toBe("/portfolio");
      expect(await screen.findByTestId("portfolio-page")).toBeTruthy();
    },
  );

  it("keeps the shell with an empty content area for an unknown path", () => {
    renderAt(["/portfel"]);
    expect(screen.getByTestId("app-content").innerHTML).toBe("");
    expect(screen.getByTestId("app-header-title").textContent).toBe("Kwintar");
  });
});

describe("menu", () => {
  it("hides an entry switched off in the display settings, and follows a change at once", async () => {
    stored = { ...DEFAULT_DISPLAY_SETTINGS, nav: { rebalancing: false, dividends: true } };
    renderAt(["/rebalancing"]);
    // The hidden entry's page still opens by address.
    expect(screen.getByTestId("rebalancing-page")).toBeTruthy();
    expect(screen.queryByTestId("nav-rebalancing")).toBeNull();
    expect(screen.getByTestId("nav-dividends")).toBeTruthy();

    await act(() =>
      mutateDatabase(() => {
        stored = { ...DEFAULT_DISPLAY_SETTINGS, nav: { rebalancing: true, dividends: false } };
      }),
    );
    expect(screen.getByTestId("nav-rebalancing").getAttribute("aria-label")).toBe("Rebalansowanie");
    expect(screen.queryByTestId("nav-dividends")).toBeNull();
  });

  it("marks only the active entry as the current page", () => {
    renderAt(["/portfolio/gotowka"]);
    const current = screen
      .getByRole("navigation", { name: "Menu główne" })
      .querySelectorAll('[aria-current="page"]');
    expect([...current].map((link) => link.textContent)).toEqual(["Portfel"]);
    expect(screen.getByTestId("app-header-title").textContent).toBe("Kwintar · Portfel");
  });

  it.each([
    [false, true],
    [true, false],
  ])("in demo %s the settings dot shows: %s", (demo, shown) => {
    if (demo) enterDemoMode();
    reminder.hasUnbackedChanges = true;
    renderAt(["/settings"]);
    expect(screen.queryByTestId("nav-settings-backup-dot") !== null).toBe(shown);
    // The index's own dot shows in the demo too.
    expect(screen.getByTestId("settings-group-backup-dot").textContent).toBe(
      "(są zmiany od ostatniej kopii zapasowej)",
    );
  });
});

describe("banners", () => {
  it.each([
    [
      "failed",
      false,
      "Ostatnie zmiany nie zostały zapisane w przeglądarce. Ponawiam próbę — zrób eksport kopii, jeśli to się powtarza.Spróbuj zapisać teraz",
    ],
    [
      "failed",
      true,
      "Ostatnie zmiany nie zostały zapisane w pliku na tym urządzeniu. Ponawiam próbę — zrób eksport kopii, jeśli to się powtarza.Spróbuj zapisać teraz",
    ],
    [
      "disabled",
      false,
      "Ta przeglądarka nie pozwala zapisywać danych — wszystko zniknie po zamknięciu karty. Zrób eksport kopii w Ustawieniach.",
    ],
  ] as const)("save status %s (shell %s) reads as expected", (status, native, text) => {
    if (native) vi.stubGlobal("__KWINTAR_SHELL__", true);
    setSaveStatus(status);
    reminder.showBar = true;
    renderAt(["/"]);
    expect(screen.getByTestId("save-status-banner").textContent).toBe(text);
    // A save problem hides the backup reminder until a save succeeds.
    expect(screen.queryByTestId("backup-reminder-banner")).toBeNull();
    act(() => setSaveStatus("ok"));
    expect(screen.queryByTestId("save-status-banner")).toBeNull();
    expect(screen.getByTestId("backup-reminder-banner")).toBeTruthy();
  });

  it.each([
    [
      45,
      "Ostatnia kopia zapasowa: 45 dni temu. Dane są tylko w tej przeglądarce — warto trzymać kopię poza nią.",
    ],
    [
      null,
      "Nie masz jeszcze kopii zapasowej. Dane są tylko w tej przeglądarce — warto trzymać kopię poza nią.",
    ],
  ])("the backup reminder after %s days reads as expected", (days, text) => {
    Object.assign(reminder, { showBar: true, daysSinceBackup: days });
    renderAt(["/"]);
    const banner = screen.getByTestId("backup-reminder-banner");
    expect(banner.querySelector("span")?.textContent).toBe(text);
    expect(banner.getAttribute("role")).toBe("status");
  });

  it("shows no banner in the demo", () => {
    enterDemoMode();
    setSaveStatus("failed");
    reminder.showBar = true;
    renderAt(["/"]);
    expect(screen.queryByTestId("save-status-banner")).toBeNull();
    expect(screen.queryByTestId("backup-reminder-banner")).toBeNull();
  });
});
