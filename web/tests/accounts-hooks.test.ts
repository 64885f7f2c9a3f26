// The account and sub-portfolio hooks over the real core module, and the sub-portfolio selection in the URL.
import { act, renderHook, waitFor } from "@testing-library/react";
import { createElement, type ReactNode } from "react";
import { MemoryRouter, useLocation, useNavigationType } from "react-router";
import { describe, expect, it, vi } from "vitest";
import * as core from "../src/core";
import { localDateString } from "../src/lib/db";
import {
  useAccounts,
  usePortfolioSelection,
  useSubPortfolios,
  type UseAccounts,
} from "../src/lib/accounts";
import { runOperation } from "../src/lib/accounts/operation-result";
import { realModuleBuilt, useRealDatabase } from "./real-database";

/** The value, which the test needs to go on. */
function must<T>(value: T | null | undefined): T {
  if (value === null || value === undefined) throw new Error("Expected a value");
  return value;
}

const GENERAL_REFUSAL = "Nie można usunąć konta „Ogólne” — jest wymagane do działania aplikacji.";

describe("runOperation", () => {
  const fallback = "Nie udało się usunąć konta";

  it.each([
    ["an error with a message", new Error("disk full"), "disk full", true],
    ["an error without one", new Error(""), fallback, true],
    ["something that is not an error", "boom", fallback, true],
    [
      "a refusal of the core",
      new core.CoreError("RefusedError", "Nie wolno", null),
      "Nie wolno",
      false,
    ],
  ])("reports %s without throwing", async (_, thrown, message, setsError) => {
    const target = { reload: vi.fn(() => Promise.resolve()), setError: vi.fn() };
    const result = await runOperation(target, () => Promise.reject(thrown), fallback);
    expect(result).toEqual({ success: false, error: message });
    expect(target.setError.mock.calls).toEqual(setsError ? [[message]] : []);
    expect(target.reload).not.toHaveBeenCalled();
  });
});

describe.skipIf(!realModuleBuilt)("account and sub-portfolio hooks", () => {
  const updates = useRealDatabase();

  async function renderAccounts() {
    const hook = renderHook(() => useAccounts());
    await waitFor(() => expect(hook.result.current.loading).toBe(false));
    return hook;
  }

  const brokerage = { name: "mBank", institution: "mBank S.A.", type: "REGULAR", currency: "PLN" };

  async function add(
    hook: { current: UseAccounts },
    values: object,
    limits?: core.RetirementLimitInput[],
  ) {
    let result: Awaited<ReturnType<UseAccounts["addAccount"]>> | undefined;
    await act(async () => {
      result = await hook.current.addAccount(values, limits);
    });
    return must(result);
  }

  describe("useAccounts", () => {
    it("loads the general account, and adds an account with its normalised OKI limit and yearly limits", async () => {
      const { result } = await renderAccounts();
      expect(result.current.accounts.map((account) => account.name)).toEqual(["Ogólne"]);
      expect(result.current.error).toBeNull();

      const added = await add(
        result,
        { ...brokerage, name: "OKI w XTB", type: "OKI", okiLimit: " 120 000,50 " },
        [{ kind: "IKE", amount: "28 260" }],
      );
      expect(added).toEqual({
        success: true,
        data: expect.objectContaining({ name: "OKI w XTB", type: "OKI", okiLimit: "120000.5" }),
      });
      const id = must(added.data).id;
      expect(updates.count).toBe(1);
      expect(result.current.accounts.find((account) => account.id === id)).toMatchObject({
        name: "OKI w XTB",
        okiLimit: "120000.5",
        subPortfolioId: null,
        ikzeBusiness: 0,
      });
      expect(core.readRetirementLimits()).toEqual([
        { kind: "IKE", amount: "28260", year: Number(localDateString().slice(0, 4)) },
      ]);
    });

    it.each([
      [
        "a lower-case currency",
        { currency: "pln" },
        "currency",
        "Kod waluty: tylko wielkie litery",
      ],
      [
        "a two-letter currency",
        { currency: "PL" },
        "currency",
        "Waluta to 3-literowy kod, np. PLN, USD",
      ],
      ["an empty name", { name: "" }, "name", "Podaj nazwę konta"],
      ["an empty institution", { institution: "" }, "institution", "Podaj nazwę instytucji"],
      [
        "an OKI limit with 3 decimals",
        { okiLimit: "1,234" },
        "okiLimit",
        "Maksymalnie 2 miejsca po przecinku",
      ],
      ["an OKI limit of zero", { okiLimit: "0" }, "okiLimit", "Limit musi być większy od zera"],
      [
        "an OKI limit that is not a number",
        { okiLimit: "12a" },
        "okiLimit",
        "Podaj kwotę w złotych, np. 120000 lub 120000,50",
      ],
    ])(
      "refuses %s with its message under the field and writes nothing",
      async (_, change, field, message) => {
        const { result } = await renderAccounts();
        const refused = await add(result, { ...brokerage, ...change });
        expect(refused).toEqual({
          success: false,
          error: message,
          fieldErrors: { [field]: message },
        });
        expect(result.current.error).toBe(message);
        expect(updates.count).toBe(0);
        expect(core.listAccounts()).toHaveLength(1);
      },
    );

    it("keeps only the first message per field, and refuses a yearly limit over the cap with the account", async () => {
      const { result } = await renderAccounts();
      const refused = await add(result, { ...brokerage, name: "", currency: "pl" }, [
        { kind: "IKZE", amount: "1000000,01" },
      ]);
      expect(refused).toEqual({
        success: false,
        error: "Podaj nazwę konta",
        fieldErrors: {
          name: "Podaj nazwę konta",
          currency: "Waluta to 3-literowy kod, np. PLN, USD",
          IKZE: "Limit nie może przekraczać 1 000 000 zł",
        },
      });
      expect([core.listAccounts().length, core.readRetirementLimits()]).toEqual([1, []]);
    });

    it("updates only the fields given, and refuses a broken update without touching the row", async () => {
      const { result } = await renderAccounts();
      const id = must((await add(result, brokerage)).data).id;
      const before = must(core.listAccounts().find((account) => account.id === id));

      let outcome: unknown;
      await act(async () => {
        outcome = await result.current.updateAccount(id, { name: "mBank eMakler" });
      });
      expect(outcome).toEqual({ success: true });
      const after = must(result.current.accounts.find((account) => account.id === id));
      expect(after).toEqual({ ...before, name: "mBank eMakler", updatedAt: after.updatedAt });
      expect(after.updatedAt).toBeGreaterThanOrEqual(before.updatedAt);

      await act(async () => {
        outcome = await result.current.updateAccount(id, { currency: "usd" });
      });
      expect(outcome).toEqual({
        success: false,
        error: "Kod waluty: tylko wielkie litery",
        fieldErrors: { currency: "Kod waluty: tylko wielkie litery" },
      });
      expect(core.listAccounts().find((account) => account.id === id)).toEqual(after);
    });

    it("refuses to delete the general account without setting the hook's error, and deletes another", async () => {
      const { result } = await renderAccounts();
      const id = must((await add(result, brokerage)).data).id;
      const general = must(result.current.accounts.find((account) => account.name === "Ogólne"));
      updates.count = 0;

      let outcome: unknown;
      await act(async () => {
        outcome = await result.current.deleteAccount(general.id);
      });
      expect(outcome).toEqual({ success: false, error: GENERAL_REFUSAL });
      expect([result.current.error, updates.count, core.listAccounts().length]).toEqual([
        null,
        0,
        2,
      ]);

      await act(async () => {
        outcome = await result.current.deleteAccount(id);
      });
      expect(outcome).toEqual({ success: true });
      expect(result.current.accounts.map((account) => account.id)).toEqual([general.id]);
    });

    it("moves an account's cash to a sub-portfolio and back", async () => {
      const { result } = await renderAccounts();
      const id = must((await add(result, brokerage)).data).id;
      const { id: basket } = core.createSubPortfolio({ name: "Emerytura" }, Date.now());
      const subPortfolioOf = () =>
        result.current.accounts.find((account) => account.id === id)?.subPortfolioId;

      await act(() => result.current.updateAccountSubPortfolio(id, basket));
      expect(subPortfolioOf()).toBe(basket);
      await act(() => result.current.updateAccountSubPortfolio(id, null));
      expect(subPortfolioOf()).toBeNull();
    });

    it("reads again when another tab announces a change", async () => {
      const { result } = await renderAccounts();
      // Written past the page's write path, as another tab's write would be.
      core.createAccount(brokerage, null, Date.now(), localDateString());
      const otherTab = new BroadcastChannel("kwintar-db-sync");
      otherTab.postMessage("db-updated");
      otherTab.close();
      await waitFor(() => expect(result.current.accounts).toHaveLength(2));
    });
  });

  describe("useSubPortfolios", () => {
    async function renderSubPortfolios() {
      const hook = renderHook(() => useSubPortfolios());
      await waitFor(() => expect(hook.result.current.loading).toBe(false));
      return hook;
    }

    it.each([
      ["an empty name", { name: "" }, "name", "Podaj nazwę sub-portfela"],
      [
        "a five-digit colour",
        { name: "Emerytura", color: "#12345" },
        "color",
        "Kolor w formacie HEX, np. #3b82f6",
      ],
    ])("refuses %s and writes nothing", async (_, values, field, message) => {
      const { result } = await renderSubPortfolios();
      let outcome: unknown;
      await act(async () => {
        outcome = await result.current.addSubPortfolio(values);
      });
      expect(outcome).toEqual({
        success: false,
        error: message,
        fieldErrors: { [field]: message },
      });
      expect([result.current.error, updates.count, core.listSubPortfolios()]).toEqual([
        message,
        0,
        [],
      ]);
    });

    it("adds and updates.count a sub-portfolio, keeping the stored colour when none is given", async () => {
      const { result } = await renderSubPortfolios();
      await act(() =>
        result.current.addSubPortfolio({ name: "Emerytura", color: "#3B82F6", description: "" }),
      );
      const added = must(result.current.subPortfolios[0]);
      expect(added).toMatchObject({ name: "Emerytura", color: "#3B82F6", description: null });

      await act(() => result.current.updateSubPortfolio(added.id, { name: "Agresywny Wzrost" }));
      expect(result.current.subPortfolios).toEqual([
        expect.objectContaining({ id: added.id, name: "Agresywny Wzrost", color: "#3B82F6" }),
      ]);
    });

    it("deletes a sub-portfolio and leaves the accounts that named it with none", async () => {
      const accounts = await renderAccounts();
      const { result } = await renderSubPortfolios();
      await act(() => result.current.addSubPortfolio({ name: "Emerytura" }));
      const basket = must(result.current.subPortfolios[0]).id;
      const id = must(
        (await add(accounts.result, { ...brokerage, subPortfolioId: basket })).data,
      ).id;

      let outcome: unknown;
      await act(async () => {
        outcome = await result.current.deleteSubPortfolio(basket);
      });
      expect(outcome).toEqual({ success: true });
      expect(result.current.subPortfolios).toEqual([]);
      expect(
        accounts.result.current.accounts.find((account) => account.id === id)?.subPortfolioId,
      ).toBeNull();
    });
  });

  describe("typed commands", () => {
    it("checks a form without writing, and stores a yearly limit typed with spaces", () => {
      expect(core.validateAccountForm("update", { okiLimit: "" })).toMatchObject({
        ok: true,
        data: { okiLimit: null },
      });
      expect(core.validateSubPortfolioForm("full", { name: "" })).toMatchObject({
        ok: false,
        error: "Podaj nazwę sub-portfela",
      });
      expect(core.upsertRetirementLimit("IKZE", "9 388,80", 2026, Date.now())).toEqual({
        kind: "IKZE",
        amount: "9388.8",
        year: 2026,
      });
      expect(() => core.upsertRetirementLimit("IKE", "0", 2026, Date.now())).toThrow(
        expect.objectContaining({
          name: "ValidationError",
          message: "Limit musi być większy od zera",
        }) as Error,
      );
      expect(core.readRetirementLimits()).toEqual([{ kind: "IKZE", amount: "9388.8", year: 2026 }]);
    });

    it("reads an account's cash in its currency, and names an unknown account", () => {
      const { id } = core.createAccount(
        { name: "Konto USD", institution: "IBKR", type: "CASH", currency: "USD" },
        null,
        Date.now(),
        localDateString(),
      );
      expect(core.accountCashBalance(id, "2026-01-31")).toEqual({ amount: "0", currency: "USD" });
      expect(() => core.accountCashBalance("missing", "2026-01-31")).toThrow(
        expect.objectContaining({
          name: "NotFoundError",
          message: "Nie znaleziono konta",
        }) as Error,
      );
    });
  });

  describe("usePortfolioSelection", () => {
    function renderSelection(url: string) {
      const wrapper = ({ children }: { children: ReactNode }) =>
        createElement(MemoryRouter, { initialEntries: [url] }, children);
      return renderHook(
        () => ({
          selection: usePortfolioSelection(),
          search: useLocation().search,
          action: useNavigationType(),
        }),
        { wrapper },
      );
    }

    it("drops a sub-portfolio that no longer exists from the URL once the list has loaded, replacing the entry", async () => {
      core.createSubPortfolio({ name: "Emerytura" }, Date.now());
      const { result } = renderSelection("/portfolio?portfolio=gone&view=structure");
      expect(result.current.search).toBe("?portfolio=gone&view=structure");
      await waitFor(() => expect(result.current.search).toBe("?view=structure"));
      expect(result.current.selection.selectedId).toBeNull();
      expect(result.current.action).toBe("REPLACE");
    });

    it("keeps the parameter while there are no sub-portfolios at all", async () => {
      const { result } = renderSelection("/portfolio?portfolio=gone");
      await waitFor(() => expect(result.current.selection.loading).toBe(false));
      expect(result.current.selection).toMatchObject({ selectedId: null, subPortfolios: [] });
      expect([result.current.search, result.current.action]).toEqual(["?portfolio=gone", "POP"]);
    });

    it("selects a sub-portfolio and the whole portfolio by replacing the history entry", async () => {
      const { id: first } = core.createSubPortfolio({ name: "Emerytura" }, Date.now());
      const { id: second } = core.createSubPortfolio({ name: "Agresywny Wzrost" }, Date.now());
      const { result } = renderSelection(`/portfolio?portfolio=${first}`);
      await waitFor(() => expect(result.current.selection.selectedId).toBe(first));

      act(() => result.current.selection.select(second));
      await waitFor(() => expect(result.current.selection.selectedId).toBe(second));
      expect([result.current.search, result.current.action]).toEqual([
        `?portfolio=${second}`,
        "REPLACE",
      ]);

      for (const whole of [null, ""]) {
        act(() => result.current.selection.select(second));
        act(() => result.current.selection.select(whole));
        await waitFor(() => expect(result.current.search).toBe(""));
        expect([result.current.selection.selectedId, result.current.action]).toEqual([
          null,
          "REPLACE",
        ]);
      }
    });
  });
});
