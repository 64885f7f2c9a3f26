// Typed amounts over the real core module: the cash form books "20000,50", "20 000,50" and
// "20000.50" alike and refuses a text with two decimal marks without writing.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createElement } from "react";
import { describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { CashForm } from "../src/cash/CashForm";
import { realModuleBuilt, useRealDatabase } from "./real-database";

const AMBIGUOUS = "Nieprawidłowa liczba — użyj jednego separatora dziesiętnego, np. 20000,50";

function deposits(): Record<string, unknown>[] {
  const backup = JSON.parse(core.buildBackupText(false, Date.now())) as {
    data: { transactions?: Record<string, unknown>[] };
  };
  return (backup.data.transactions ?? []).filter((row) => row.type === "DEPOSIT");
}

async function submitDeposit(amount: string) {
  const onSuccess = vi.fn();
  const onError = vi.fn();
  render(createElement(CashForm, { onSuccess, onError }));
  const input = await screen.findByTestId("cash-amount-input");
  fireEvent.change(input, { target: { value: amount } });
  fireEvent.click(screen.getByTestId("cash-submit"));
  await waitFor(() => expect(onSuccess.mock.calls.length + onError.mock.calls.length).toBe(1));
  return { onSuccess, onError };
}

describe.skipIf(!realModuleBuilt)("a typed amount", () => {
  useRealDatabase();

  it.each(["20000,50", "20 000,50", "20\u00a0000,50", "20000.50"])(
    "%s deposits 20 000,50",
    async (typed) => {
      const { onSuccess, onError } = await submitDeposit(typed);
      expect(onError).not.toHaveBeenCalled();
      expect(onSuccess).toHaveBeenCalledWith("Wpłata 20000.50 PLN zapisana");
      expect(deposits()).toEqual([expect.objectContaining({ price: 20000.5, currency: "PLN" })]);
    },
  );

  it.each(["20,000.50", "20.000,50", "1.000.000"])(
    "%s is refused as ambiguous and nothing is written",
    async (typed) => {
      const { onSuccess, onError } = await submitDeposit(typed);
      expect(onSuccess).not.toHaveBeenCalled();
      expect(onError).toHaveBeenCalledWith(AMBIGUOUS);
      expect(deposits()).toEqual([]);
    },
  );
});
