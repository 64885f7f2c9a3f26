// The dashboard over the real core module: the empty start, the net-worth card of a held
// position, the structure link of a chosen sub-portfolio, and the refresh outcome lines.
import { cleanup, render, screen } from "@testing-library/react";
import { createElement } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { refreshOutcomeText, structureUrl } from "../src/dashboard/links";
import { DashboardPage } from "../src/dashboard/DashboardPage";
import { mutateDatabase } from "../src/lib/db";
import { setNetWorthPriceLookup } from "../src/lib/networth";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const DAY_MS = 86_400_000;

function renderDashboard(path = "/") {
  return render(
    createElement(MemoryRouter, { initialEntries: [path] }, createElement(DashboardPage)),
  );
}

describe("dashboard links and refresh lines", () => {
  it.each([
    [{ sourceId: "s", name: "Arkusz", outcome: "fetched" as const }, "Arkusz: pobrano"],
    [{ sourceId: "s", name: "Arkusz", outcome: "unchanged" as const }, "Arkusz: ceny aktualne"],
  ])("%o → %s", (result, text) => {
    expect(refreshOutcomeText(result)).toBe(text);
  });

  it("names the next attempt of a failed source in local time", () => {
    const at = new Date(2026, 0, 5, 9, 7).getTime();
    const failed = { sourceId: "s", name: "JSON", outcome: "failed" as const, error: "x" };
    expect(refreshOutcomeText({ ...failed, network: true, nextAttemptAt: at })).toBe(
      "JSON: brak połączenia, następna próba o 09:07",
    );
    expect(refreshOutcomeText({ ...failed, network: false, nextAttemptAt: at })).toBe(
      "JSON: błąd źródła, następna próba o 09:07",
    );
  });

  it("adds the chosen sub-portfolio to the structure link", () => {
    expect(structureUrl(null)).toBe("/portfolio?widok=struktura");
    expect(structureUrl("a b")).toBe("/portfolio?widok=struktura&portfolio=a+b");
  });
});

describe.skipIf(!realModuleBuilt)("DashboardPage", () => {
  useRealDatabase();

  beforeEach(() => {
    setNetWorthPriceLookup(() =>
      Promise.resolve({
        price: 800,
        currency: "PLN",
        asOfDate: null,
        source: "test",
        stale: false,
      }),
    );
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });

  afterEach(() => {
    cleanup();
    setNetWorthPriceLookup(null);
  });

  it("starts empty with the way to add an asset and the start guide", async () => {
    renderDashboard();
    await screen.findByTestId("start-guide", {}, { timeout: 10_000 });
    expect(screen.queryByTestId("net-worth-card")).toBeNull();
  });

  it("shows the net worth of a held position, no liabilities, and the structure link", async () => {
    const asset = core.findAssetByTicker("11B.WA");
    const account = core.listAccounts().find((a) => a.currency === "PLN");
    if (!asset || !account) throw new Error("Expected the seeded asset and the general account");
    const now = Date.now();
    await mutateDatabase((db) =>
      db.planAndApplyFunding(
        {
          id: "buy-1",
          assetId: asset.id,
          accountId: account.id,
          date: Math.floor(now / DAY_MS) * DAY_MS - DAY_MS,
          quantity: "2",
          price: "700",
          currency: "PLN",
        },
        { funding: "EXTERNAL" },
        now,
      ),
    );
    renderDashboard();
    const value = await screen.findByTestId("total-net-worth-value", {}, { timeout: 10_000 });
    expect(value.textContent?.replace(/\s/g, " ")).toBe("1600,00 zł");
    expect(value.className).toContain("text-green-600");
    expect(screen.getByTestId("net-worth-liabilities-zero-icon")).toBeTruthy();
    expect(screen.getByTestId("dashboard-structure-link").getAttribute("href")).toBe(
      "/portfolio?widok=struktura",
    );
    expect(screen.getByTestId("dashboard-refresh").getAttribute("title")).toBe("Odśwież ceny");
  });
});
