// The Asset Hub's quick operations over the real core module: a treasury bond's sale proposes
// the chosen account's net value per bond, warns when it values the oldest of several purchase
// dates, and follows the account and a refreshed net worth; a dividend proposes a holding account;
// a wrong entry is reported before the NBP rate is asked for; the sell limit and the transfer
// pools are the core's exact figures.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import type { Account, AssetHubDetails, InventoryEntry, SubPortfolio } from "../src/core";
import { QuickOperations, type QuickOperationsProps } from "../src/assethub/QuickOperations";
import { localDateString } from "../src/lib/db";
import { MarketDataService } from "../src/market/market-data-service";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const rates = vi.hoisted(() => ({ lookups: 0 }));
vi.mock("../src/market/rates", () => {
  const offline = () => {
    rates.lookups += 1;
    return Promise.reject(new Error("offline"));
  };
  return { currentNbpRate: offline, nbpMidOnOrBefore: offline };
});

const BOND: AssetHubDetails = {
  asset: {
    id: "bond",
    ticker: "EDO0634",
    name: "EDO0634",
    type: "BOND",
    managementMode: "GLOBAL",
    subPortfolioId: null,
  },
  isManual: false,
  listingCurrency: "PLN",
  valuationCurrency: "PLN",
  identityEditable: false,
  valuedBond: true,
  treasuryBond: true,
  manualValuation: false,
  ownSourced: false,
  latestManualClose: null,
  form: {
    region: "",
    assetClass: "",
    marketType: "",
    sector: "",
    currency: "",
    dividendPerShare: "",
  },
};

function row(accountId: string, quantity: string, net?: string, dates: string[] = []) {
  return {
    accountId,
    accountName: accountId,
    quantity,
    currentValue: { amount: "0", currency: "PLN" },
    ...(net === undefined
      ? {}
      : {
          bond: {
            netPerBond: { amount: net, currency: "PLN" },
            lots: dates.map((purchaseDate) => ({ purchaseDate, quantity: "1" })),
          },
        }),
  };
}

function entry(rows: ReturnType<typeof row>[]): InventoryEntry {
  return { assetId: "bond", ticker: "EDO0634", totalQuantity: "0", breakdown: rows };
}

function account(id: string, type = "REGULAR"): Account {
  return { id, name: id, institution: "Bank", type, currency: "PLN" } as Account;
}

const price = () => (screen.getByTestId("quick-op-price-input") as HTMLInputElement).value;
const chooseAccount = (id: string) =>
  fireEvent.change(screen.getByTestId("quick-op-account-select"), { target: { value: id } });

describe.skipIf(!realModuleBuilt)("Asset Hub quick operations", () => {
  useRealDatabase();

  function props(overrides: Partial<QuickOperationsProps>): QuickOperationsProps {
    return {
      details: BOND,
      mode: "GLOBAL",
      accounts: [account("mixed"), account("single"), account("none")],
      accountsLoading: false,
      subPortfolios: [],
      inventory: null,
      history: [],
      historyLoading: false,
      reloadHistory: vi.fn(),
      onSuccess: vi.fn(),
      ...overrides,
    };
  }

  it("proposes a bond sale's net value per bond of the chosen account, with the FIFO warning", () => {
    // The stand-in bond is not stored, so the core has no sell limit for it.
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const holdings = entry([
      row("mixed", "5", "101.235", ["2024-01-02", "2024-03-02"]),
      row("single", "2", "99.5", ["2024-01-02", "2024-01-02"]),
      row("none", "3"),
    ]);
    const given = props({});
    const { rerender } = render(createElement(QuickOperations, given));

    fireEvent.click(screen.getByTestId("quick-buy-btn"));
    expect(price()).toBe("100");

    // The net worth has not come yet: nothing to propose, until it does.
    fireEvent.click(screen.getByTestId("quick-sell-btn"));
    expect(price()).toBe("");
    expect(screen.queryByTestId("quick-op-fifo-warning")).toBeNull();
    rerender(createElement(QuickOperations, { ...given, inventory: holdings }));
    expect(price()).toBe("101.24");
    expect(screen.getByTestId("quick-op-fifo-warning").textContent).toBe(
      "Wycena zakłada sprzedaż najstarszych partii (FIFO). Jeśli wykupujesz inne zakupy, popraw cenę ręcznie.",
    );

    chooseAccount("single");
    expect(price()).toBe("99.50");
    expect(screen.queryByTestId("quick-op-fifo-warning")).toBeNull();
    chooseAccount("none");
    expect(price()).toBe("");

    // A typed price stays when the net worth is refreshed.
    fireEvent.change(screen.getByTestId("quick-op-price-input"), { target: { value: "98" } });
    rerender(createElement(QuickOperations, { ...given, inventory: { ...holdings } }));
    expect(price()).toBe("98");
  });

  it("proposes a dividend on the first account that holds the asset and is not cash", () => {
    const today = localDateString();
    const brokerage = core.createAccount(
      { name: "Makler", institution: "Bank", type: "REGULAR", currency: "PLN" },
      null,
      Date.now(),
      today,
    ).id;
    const cash = core.createAccount(
      { name: "Gotówka", institution: "Bank", type: "CASH", currency: "PLN" },
      null,
      Date.now(),
      today,
    ).id;
    const first = core.listAccounts()[0];
    if (!first) throw new Error("Expected the default account");
    const holdings = entry([row(cash, "4"), row(first.id, "0"), row(brokerage, "2")]);
    render(
      createElement(
        QuickOperations,
        props({
          details: { ...BOND, valuedBond: false, treasuryBond: false },
          accounts: core.listAccounts(),
          inventory: holdings,
        }),
      ),
    );
    fireEvent.click(screen.getByTestId("quick-dividend-btn"));
    expect((screen.getByTestId("quick-op-account-select") as HTMLSelectElement).value).toBe(
      brokerage,
    );
  });

  it.each([
    ["PLN", "Brak konta gotówkowego w PLN — dodaj je w zakładce Konta."],
    ["USD", "Brak konta gotówkowego w PLN lub USD — dodaj je w zakładce Konta."],
  ])("names each missing cash currency once for a dividend listed in %s", (listing, hint) => {
    const details = { ...BOND, valuedBond: false, treasuryBond: false, listingCurrency: listing };
    render(createElement(QuickOperations, props({ details })));
    fireEvent.click(screen.getByTestId("quick-dividend-btn"));
    expect(screen.getByTestId("quick-op-dividend-cash-hint").textContent).toBe(hint);
  });

  it("reports a wrong entry before it asks for the rate, and writes nothing without one", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(MarketDataService.getInstance(), "getLatestPrice").mockRejectedValue(
      new Error("offline"),
    );
    const stock = core.findAssetByTicker("AAPL");
    if (!stock) throw new Error("Expected the seeded AAPL");
    const details = core.assetHubDetails(stock.id);
    expect(details.listingCurrency).toBe("USD");
    render(createElement(QuickOperations, props({ details, accounts: core.listAccounts() })));
    fireEvent.click(screen.getByTestId("quick-buy-btn"));
    const type = (testId: string, value: string) =>
      fireEvent.change(screen.getByTestId(testId), { target: { value } });
    type("quick-op-quantity-input", "1,5x");
    type("quick-op-price-input", "10");
    fireEvent.click(screen.getByTestId("quick-op-submit"));
    await waitFor(() =>
      expect(screen.getByTestId("quick-op-error").textContent).toBe(
        "Nieprawidłowa ilość (musi być > 0)",
      ),
    );
    expect(rates.lookups).toBe(0);

    type("quick-op-quantity-input", "1,5");
    fireEvent.click(screen.getByTestId("quick-op-submit"));
    await waitFor(() =>
      expect(screen.getByTestId("quick-op-error").textContent).toBe(
        `Brak kursu NBP USD dla ${localDateString()} — nie zapisano transakcji`,
      ),
    );
    expect(rates.lookups).toBe(1);
    expect(core.assetHubHistory(stock.id)).toEqual([]);
  });

  /** A stock of the seed list with a purchase of 0.3 and a sale of 0.1 on the first account. */
  function bookedStock() {
    const stock = core.findAssetByTicker("11B.WA");
    if (!stock) throw new Error("Expected the seeded 11B.WA");
    const accountId = core.listAccounts()[0]?.id ?? "";
    const write = (operation: "BUY" | "SELL", quantity: string, date: string) =>
      core.addAssetTransaction({
        assetId: stock.id,
        operation,
        accountId,
        subPortfolioId: null,
        granular: false,
        quantity,
        price: "10",
        date,
        fundFromOutside: true,
        now: Date.now(),
      });
    write("BUY", "0,3", "2025-01-10");
    write("SELL", "0,1", "2025-02-10");
    return { details: core.assetHubDetails(stock.id), accountId };
  }

  const type = (testId: string, value: string) =>
    fireEvent.change(screen.getByTestId(testId), { target: { value } });
  const disabled = (testId: string) => (screen.getByTestId(testId) as HTMLButtonElement).disabled;

  it("shows the core's sell limit on the chosen date and stops a sale a hair over it", () => {
    const { details, accountId } = bookedStock();
    expect(details.listingCurrency).toBe("PLN");
    render(createElement(QuickOperations, props({ details, accounts: core.listAccounts() })));
    fireEvent.click(screen.getByTestId("quick-sell-btn"));
    chooseAccount(accountId);
    // 0.3 − 0.1 misses 0.2 in doubles; the core counts it exactly.
    expect(screen.getByTestId("quick-op-available-qty").textContent).toBe(
      "Dostępne na tym koncie: 0,2000 szt.",
    );
    type("quick-op-quantity-input", "0,2");
    expect(screen.queryByTestId("quick-op-overlimit-msg")).toBeNull();
    expect(disabled("quick-op-submit")).toBe(false);
    type("quick-op-quantity-input", "0,2000000001");
    expect(screen.getByTestId("quick-op-overlimit-msg").textContent).toBe(
      "Ilość przekracza stan posiadania na tym koncie.",
    );
    expect(disabled("quick-op-submit")).toBe(true);
    // Before the purchase nothing was there to sell.
    type("quick-op-date-input", "2025-01-09");
    expect(screen.getByTestId("quick-op-available-qty").textContent).toBe(
      "Dostępne na tym koncie: 0,0000 szt.",
    );
  });

  it("lets the whole rest of a pool move although its sum in doubles falls short by a hair", () => {
    const { details } = bookedStock();
    render(
      createElement(
        QuickOperations,
        props({
          details,
          mode: "GRANULAR",
          subPortfolios: [{ id: "sp", name: "Emerytura" } as SubPortfolio],
        }),
      ),
    );
    fireEvent.click(screen.getByTestId("quick-transfer-btn"));
    type("transfer-source-select", core.GENERAL_POOL);
    type("transfer-target-select", "sp");
    expect(screen.getByText("Ilość (Dostępne: 0,2 szt.)")).toBeTruthy();
    type("transfer-quantity-input", "0,2");
    expect(disabled("transfer-submit")).toBe(false);
    type("transfer-quantity-input", "0,21");
    expect(disabled("transfer-submit")).toBe(true);
  });
});
