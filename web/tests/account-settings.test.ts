// The accounts and sub-portfolios settings sections: counted nouns, the colour swatch rule, the
// values a sub-portfolio save sends, and both sections over the real core module.
import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createElement, type ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { describe, expect, it } from "vitest";
import * as core from "../src/core";
import { localDateString, mutateDatabase } from "../src/lib/db";
import { formatMoney } from "../src/lib/format/money";
import { AccountsSection } from "../src/settings/accounts/AccountsSection";
import { accountCountLabel } from "../src/settings/accounts/labels";
import {
  SubPortfoliosSection,
  subPortfolioValuesOf,
} from "../src/settings/sub-portfolios/SubPortfoliosSection";
import { isSwatchColor, subPortfolioCountLabel } from "../src/settings/sub-portfolios/labels";
import { realModuleBuilt, useRealDatabase } from "./real-database";

describe("counted nouns", () => {
  it.each([
    [1, "1 konto w portfelu", "1 sub-portfel zdefiniowane"],
    [2, "2 konta w portfelu", "2 sub-portfele zdefiniowane"],
    [5, "5 kont w portfelu", "5 sub-portfeli zdefiniowane"],
    [12, "12 kont w portfelu", "12 sub-portfeli zdefiniowane"],
    [22, "22 konta w portfelu", "22 sub-portfele zdefiniowane"],
    [112, "112 kont w portfelu", "112 sub-portfeli zdefiniowane"],
  ])("%i", (count, accounts, subPortfolios) => {
    expect(accountCountLabel(count)).toBe(accounts);
    expect(subPortfolioCountLabel(count)).toBe(subPortfolios);
  });
});

describe("colour swatch", () => {
  it.each([
    ["#3B82F6", true],
    ["#3b82f6", true],
    ["#3b82f", false],
    ["#ggg000", false],
    ["3b82f6", false],
    ["#3b82f6 ", false],
    ["", false],
  ])("%j shows a swatch: %s", (text, shown) => {
    expect(isSwatchColor(text)).toBe(shown);
  });
});

describe("sub-portfolio values sent", () => {
  it.each([
    [
      "add, all given",
      false,
      { color: "#3B82F6", description: "Długo" },
      { color: "#3B82F6", description: "Długo" },
    ],
    ["add, left empty", false, { color: "", description: "" }, {}],
    ["edit, emptied", true, { color: "", description: "" }, { color: null, description: null }],
    [
      "edit, changed",
      true,
      { color: "#000000", description: "" },
      { color: "#000000", description: null },
    ],
  ])("%s", (_, editing, typed, sent) => {
    expect(subPortfolioValuesOf({ name: "Emerytura", ...typed }, editing)).toEqual({
      name: "Emerytura",
      ...sent,
    });
  });
});

function renderInRouter(component: () => ReactNode) {
  return render(createElement(MemoryRouter, null, createElement(component)));
}

function type(testId: string, value: string) {
  fireEvent.change(screen.getByTestId(testId), { target: { value } });
}

describe.skipIf(!realModuleBuilt)("accounts section", () => {
  const updates = useRealDatabase();
  const year = Number(localDateString().slice(0, 4));

  async function openAdd() {
    fireEvent.click(await screen.findByTestId("add-account-btn"));
    return screen.findByTestId("account-dialog");
  }

  function accountNamed(name: string): core.Account {
    const account = core.listAccounts().find((row) => row.name === name);
    if (!account) throw new Error(`No account ${name}`);
    return account;
  }

  it("stores a typed limit for this year and shows it with a comma when the account is opened again", async () => {
    renderInRouter(AccountsSection);
    expect((await screen.findByTestId("accounts-count")).textContent).toBe("1 konto w portfelu");
    expect(screen.queryByTestId(`delete-account-${accountNamed("Ogólne").id}`)).toBeNull();

    await openAdd();
    type("account-name-input", "Moje IKE");
    type("account-institution-input", "Bossa");
    type("account-type-select", "IKE");
    expect(screen.queryByTestId("oki-limit-input")).toBeNull();
    expect(screen.getByLabelText(`Limit wpłat IKE na ${year} (zł)`)).toBeTruthy();
    type("limit-ike-input", "26019,60");
    fireEvent.click(screen.getByTestId("save-account-btn"));
    await waitFor(() => expect(screen.queryByTestId("account-dialog")).toBeNull());

    expect(core.readRetirementLimits()).toEqual([{ kind: "IKE", amount: "26019.6", year }]);
    const ike = accountNamed("Moje IKE");
    await waitFor(() =>
      expect(screen.getByTestId("accounts-count").textContent).toBe("2 konta w portfelu"),
    );
    const row = screen.getByTestId(`account-row-${ike.id}`);
    expect(within(row).getByTestId(`account-link-${ike.id}`).getAttribute("href")).toBe(
      `/portfolio?account=${ike.id}`,
    );

    fireEvent.click(screen.getByTestId(`edit-account-${ike.id}`));
    await screen.findByTestId("account-dialog");
    expect((screen.getByTestId("limit-ike-input") as HTMLInputElement).value).toBe("26019,6");
    // Saved untouched: the account is written, the limit is not sent again.
    updates.count = 0;
    const before = core.readRetirementLimits();
    fireEvent.click(screen.getByTestId("save-account-btn"));
    await waitFor(() => expect(screen.queryByTestId("account-dialog")).toBeNull());
    expect(updates.count).toBe(1);
    expect(core.readRetirementLimits()).toEqual(before);
  });

  it("shows an earlier year's limit as the placeholder and the IKZE block with its checkbox", async () => {
    await mutateDatabase((db) => db.upsertRetirementLimit("IKE", "20000", year - 1, Date.now()));
    renderInRouter(AccountsSection);
    await openAdd();
    type("account-type-select", "IKE");
    const input = screen.getByTestId("limit-ike-input") as HTMLInputElement;
    expect(input.value).toBe("");
    expect(input.placeholder).toBe(`${year - 1}: ${formatMoney("20000", "PLN")}`);

    type("account-type-select", "IKZE");
    expect((screen.getByTestId("limit-ikze-input") as HTMLInputElement).placeholder).toBe(
      "np. 28260",
    );
    expect(screen.getByTestId("limit-ikze-business-input")).toBeTruthy();
    expect(screen.getByTestId("ikze-business-checkbox")).toBeTruthy();
    expect(screen.getByText("Kwota limitu dotyczy wszystkich kont IKZE.")).toBeTruthy();

    type("account-type-select", "REGULAR");
    expect(screen.queryByTestId("account-limits-block")).toBeNull();
  });

  it("puts each error where it belongs and keeps the dialog open with what was typed", async () => {
    renderInRouter(AccountsSection);
    await openAdd();
    fireEvent.click(screen.getByTestId("save-account-btn"));
    expect((await screen.findByTestId("account-form-error")).textContent).toBe("Podaj nazwę konta");

    type("account-name-input", "OKI");
    type("account-institution-input", "mBank");
    type("account-type-select", "OKI");
    type("oki-limit-input", "1,234");
    fireEvent.click(screen.getByTestId("save-account-btn"));
    await screen.findByText("Maksymalnie 2 miejsca po przecinku");
    expect(screen.getAllByText("Maksymalnie 2 miejsca po przecinku")).toHaveLength(1);
    expect(screen.queryByTestId("account-form-error")).toBeNull();
    expect(screen.getByTestId("oki-limit-input").getAttribute("aria-invalid")).toBe("true");
    expect((screen.getByTestId("account-name-input") as HTMLInputElement).value).toBe("OKI");
    expect(core.listAccounts()).toHaveLength(1);

    type("oki-limit-input", "120 000,50");
    fireEvent.click(screen.getByTestId("save-account-btn"));
    await waitFor(() => expect(screen.queryByTestId("account-dialog")).toBeNull());
    expect(accountNamed("OKI").okiLimit).toBe("120000.5");
  });

  it("shows in the dialog why an account with transactions cannot be deleted, until it closes", async () => {
    const id = await mutateDatabase((db) =>
      db.createAccount(
        { name: "Maklerskie", institution: "mBank", type: "REGULAR", currency: "PLN" },
        null,
        Date.now(),
        localDateString(),
      ),
    ).then((created) => created.id);
    await mutateDatabase((db) =>
      db.planAndApplyFunding(
        {
          assetId: "a-1",
          accountId: id,
          date: Date.UTC(2025, 5, 2),
          quantity: "1",
          price: "10",
          currency: "PLN",
        },
        { funding: "EXTERNAL" },
        Date.now(),
        { id: "a-1", type: "STOCK" },
      ),
    );
    renderInRouter(AccountsSection);
    fireEvent.click(await screen.findByTestId(`delete-account-${id}`));
    const dialog = await screen.findByTestId("delete-account-dialog");
    expect(dialog.textContent).toContain(
      "Czy na pewno chcesz usunąć konto „Maklerskie”? Tej operacji nie można cofnąć.",
    );
    fireEvent.click(screen.getByTestId("confirm-delete-account"));
    expect((await screen.findByTestId("delete-account-error")).textContent).toBe(
      "Nie można usunąć konta „Maklerskie” — są na nim zapisane transakcje. Najpierw usuń transakcje.",
    );
    expect(screen.getByTestId("delete-account-dialog")).toBeTruthy();
    expect(core.listAccounts().map((account) => account.id)).toContain(id);

    // Asked again, the dialog starts without the last reason.
    fireEvent.click(within(dialog).getByRole("button", { name: "Anuluj" }));
    await waitFor(() => expect(screen.queryByTestId("delete-account-dialog")).toBeNull());
    fireEvent.click(screen.getByTestId(`delete-account-${id}`));
    await screen.findByTestId("delete-account-dialog");
    expect(screen.queryByTestId("delete-account-error")).toBeNull();
  });
});

describe.skipIf(!realModuleBuilt)("sub-portfolios section", () => {
  useRealDatabase();

  it("adds one with a swatch, then clears its colour and description by emptying them", async () => {
    renderInRouter(SubPortfoliosSection);
    expect((await screen.findByTestId("sub-portfolios-count")).textContent).toBe(
      "0 sub-portfeli zdefiniowane",
    );
    fireEvent.click(screen.getByTestId("add-sub-portfolio-btn-settings"));
    await screen.findByTestId("sub-portfolio-dialog");
    fireEvent.click(screen.getByTestId("save-sub-portfolio-btn"));
    expect((await screen.findByTestId("sub-portfolio-form-error")).textContent).toBe(
      "Podaj nazwę sub-portfela",
    );

    type("sub-portfolio-name-input", "Emerytura");
    type("sub-portfolio-color-input", "#3b82f");
    expect(screen.queryByTestId("sub-portfolio-color-swatch")).toBeNull();
    type("sub-portfolio-color-input", "#3B82F6");
    expect(screen.getByTestId("sub-portfolio-color-swatch")).toBeTruthy();
    type("sub-portfolio-description-input", "Na później");
    fireEvent.click(screen.getByTestId("save-sub-portfolio-btn"));
    await waitFor(() => expect(screen.queryByTestId("sub-portfolio-dialog")).toBeNull());

    const [stored] = core.listSubPortfolios();
    expect(stored).toMatchObject({
      name: "Emerytura",
      color: "#3B82F6",
      description: "Na później",
    });
    const id = stored?.id ?? "";
    await screen.findByTestId(`sub-portfolio-color-${id}`);

    fireEvent.click(screen.getByTestId(`edit-sub-portfolio-${id}`));
    await screen.findByTestId("sub-portfolio-dialog");
    type("sub-portfolio-color-input", "");
    type("sub-portfolio-description-input", "");
    fireEvent.click(screen.getByTestId("save-sub-portfolio-btn"));
    await waitFor(() => expect(screen.queryByTestId("sub-portfolio-dialog")).toBeNull());

    expect(core.listSubPortfolios()[0]).toMatchObject({ color: null, description: null });
    await waitFor(() => expect(screen.queryByTestId(`sub-portfolio-color-${id}`)).toBeNull());
    expect(screen.queryByTestId(`sub-portfolio-description-${id}`)).toBeNull();
    expect(screen.getByTestId(`sub-portfolio-row-${id}`).textContent).toContain("Emerytura");
  });
});
