// The funding control over the real core module: the available cash, the external hint and the
// shortfall with its top-up.
import { fireEvent, render, screen } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { mutateDatabase } from "../src/lib/db";
import { formatMoney } from "../src/lib/format/money";
import { FundingSelector, type FundingSelectorProps } from "../src/lib/funding";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const JUNE_15 = Date.UTC(2025, 5, 15, 12);
/** Intl puts a no-break space before the currency. */
const ZERO = formatMoney("0", "PLN");
const AMOUNT = formatMoney("105", "PLN");

describe.skipIf(!realModuleBuilt)("FundingSelector", () => {
  useRealDatabase();

  function props(overrides: Partial<FundingSelectorProps> = {}): FundingSelectorProps {
    const account = core.listAccounts()[0];
    if (!account) throw new Error("Expected the default account");
    return {
      external: false,
      onExternalChange: vi.fn(),
      accountId: account.id,
      date: JUNE_15,
      shortfall: null,
      onTopUp: vi.fn(),
      testIdPrefix: "qa",
      ...overrides,
    };
  }

  it("shows the account's cash after a write, never as a negative zero", async () => {
    const given = props();
    render(createElement(FundingSelector, given));
    expect(screen.getByTestId("qa-available").textContent).toBe(`Dostępne: ${ZERO}`);

    // A cost with more digits than a double holds: its deposit reads back a hair away from it.
    await mutateDatabase(() =>
      core.planAndApplyFunding(
        {
          assetId: "new-asset",
          accountId: given.accountId,
          date: JUNE_15,
          quantity: "0.123456789",
          price: "123.456789123",
          fee: "0.01",
          currency: "PLN",
        },
        { funding: "EXTERNAL" },
        JUNE_15,
        { id: "new-asset", type: "STOCK" },
      ),
    );
    const shown = screen.getByTestId("qa-available");
    expect(shown.textContent).toBe(`Dostępne: ${ZERO}`);
    expect(shown.className).not.toContain("text-destructive");
  });

  it("shows the hint and no lookup for money from outside", () => {
    const onExternalChange = vi.fn();
    render(createElement(FundingSelector, props({ external: true, onExternalChange })));
    expect(
      screen.getByText("Zapisze wpłatę na konto równą kwocie zakupu (z prowizją)"),
    ).toBeTruthy();
    expect(screen.queryByTestId("qa-available")).toBeNull();
    fireEvent.click(screen.getByTestId("qa-external-checkbox"));
    expect(onExternalChange).toHaveBeenCalledWith(false);
  });

  it("offers to top up a shortfall", () => {
    const onTopUp = vi.fn();
    render(
      createElement(
        FundingSelector,
        props({ shortfall: { amount: "105", currency: "PLN" }, onTopUp }),
      ),
    );
    expect(screen.getByTestId("qa-shortfall").textContent).toContain(
      `Brakuje ${AMOUNT} na koncie w dniu zakupu.`,
    );
    const button = screen.getByTestId("qa-top-up");
    expect(button.textContent).toBe(`Dopłać brakującą kwotę (${AMOUNT})`);
    fireEvent.click(button);
    expect(onTopUp).toHaveBeenCalledOnce();
  });
});
