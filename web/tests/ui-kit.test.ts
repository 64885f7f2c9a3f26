// The kit's class merging, variants echoed as attributes, asChild, the labelled field, the delayed select blur, the dialogs and the tap tooltip.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createElement as h } from "react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogTitle,
  Badge,
  BaseCard,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogTitle,
  Field,
  FieldError,
  Input,
  mergeClasses,
  Select,
  SELECT_BLUR_DELAY_MS,
  Skeleton,
  TapTooltip,
} from "../src/ui";

beforeAll(() => {
  // The positioning of popups measures elements with an observer that jsdom lacks.
  globalThis.ResizeObserver ??= class {
    observe() {}
    unobserve() {}
    disconnect() {}
  };
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("mergeClasses", () => {
  it.each([
    [["px-2 py-1", "px-4"], "py-1 px-4"],
    [["bg-primary text-sm", undefined, false, "bg-destructive"], "text-sm bg-destructive"],
    [["h-8", { "h-10": true, hidden: false }], "h-10"],
    [
      ["rounded-lg", "rounded-[min(var(--radius-md),10px)]"],
      "rounded-[min(var(--radius-md),10px)]",
    ],
    [["text-sm text-muted-foreground", "text-xs"], "text-muted-foreground text-xs"],
    [["", null, ["a", ["b"]]], "a b"],
  ])("merges %j into %j", (inputs, merged) => {
    expect(mergeClasses(...inputs)).toBe(merged);
  });
});

describe("Button", () => {
  it("echoes its variant and size, defaulting both, and lets the caller's classes win", () => {
    render(
      h("div", null, [
        h(Button, { key: 1 }, "Zapisz"),
        h(Button, { key: 2, variant: "destructive", size: "icon-sm", className: "size-12" }, "X"),
      ]),
    );
    const [plain, danger] = screen.getAllByRole("button");
    expect([plain?.dataset.slot, plain?.dataset.variant, plain?.dataset.size]).toEqual([
      "button",
      "default",
      "default",
    ]);
    expect([danger?.dataset.variant, danger?.dataset.size]).toEqual(["destructive", "icon-sm"]);
    expect(danger?.className).toContain("size-12");
    expect(danger?.className).not.toContain("size-7");
  });

  it("with asChild around a link keeps the link's address and gains the button's look", () => {
    render(
      h(
        Button,
        { asChild: true, variant: "outline" },
        h("a", { href: "/ustawienia" }, "Ustawienia"),
      ),
    );
    const link = screen.getByRole("link", { name: "Ustawienia" });
    expect(link.getAttribute("href")).toBe("/ustawienia");
    expect([link.dataset.slot, link.dataset.variant]).toEqual(["button", "outline"]);
    expect(link.className).toContain("bg-background");
    expect(screen.queryByRole("button")).toBeNull();
  });
});

describe("small parts", () => {
  it("stamps their slots and defaults", () => {
    render(
      h("div", null, [
        h(Badge, { key: 1, variant: "outline" }, "ETF"),
        h(Skeleton, { key: 2 }),
        h(Skeleton, { key: 3, "aria-label": "Wczytywanie portfela…" }),
        h(BaseCard, { key: 4, title: "Gotówka", "data-testid": "cash-card" }, "100 zł"),
      ]),
    );
    const badge = screen.getByText("ETF");
    expect([badge.dataset.slot, badge.dataset.variant]).toEqual(["badge", "outline"]);
    expect(screen.getAllByRole("progressbar").map((bar) => bar.getAttribute("aria-label"))).toEqual(
      ["Ładowanie...", "Wczytywanie portfela…"],
    );
    const card = screen.getByTestId("cash-card");
    expect(card.querySelector("h3")?.textContent).toBe("Gotówka");
  });
});

describe("Field", () => {
  it("names its control, in a column of its own or in the surrounding one", () => {
    const { container } = render(
      h("form", null, [
        h(Field, { key: 1, label: "Kwota", htmlFor: "amount" }, h(Input, { id: "amount" })),
        h(Field, { key: 2, bare: true, label: "Data", htmlFor: "date" }, h(Input, { id: "date" })),
      ]),
    );
    const amount = screen.getByLabelText("Kwota");
    expect(amount.parentElement?.dataset.slot).toBe("field");
    expect(amount.parentElement?.className).toBe("flex flex-col gap-1");
    expect(screen.getByLabelText("Data").parentElement).toBe(container.querySelector("form"));
  });

  it.each([
    [{ message: null }, null],
    [{ message: "" }, null],
    [{ message: "Błąd zapisu" }, "alert"],
    [{ message: "Nieprawidłowa kwota", alert: false }, ""],
  ])("draws the error %j with the role %j", (props, role) => {
    const { container } = render(h(FieldError, props));
    const line = container.querySelector("p");
    if (role === null) {
      expect(line).toBeNull();
      return;
    }
    expect(line?.textContent).toBe(props.message);
    expect(line?.getAttribute("role") ?? "").toBe(role);
  });
});

describe("Select", () => {
  it("tells the caller of a blur 100 ms later, not at once", () => {
    vi.useFakeTimers();
    const onBlur = vi.fn();
    render(
      h(
        Select,
        { "aria-label": "Konto", variant: "ghost", onBlur },
        h("option", { value: "1" }, "Ogólne"),
      ),
    );
    const select = screen.getByRole("combobox", { name: "Konto" });
    expect(select.dataset.variant).toBe("ghost");
    fireEvent.blur(select);
    act(() => void vi.advanceTimersByTime(SELECT_BLUR_DELAY_MS - 1));
    expect(onBlur).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onBlur).toHaveBeenCalledTimes(1);
  });
});

describe("dialogs", () => {
  it("renders the dialog's parts with their slots and a Close button", async () => {
    const onOpenChange = vi.fn();
    render(
      h(
        Dialog,
        { open: true, onOpenChange },
        h(DialogContent, null, [
          h(DialogTitle, { key: 1 }, "Nowe konto"),
          h(DialogDescription, { key: 2 }, "Opis"),
          h(DialogFooter, { key: 3, showCloseButton: true }),
        ]),
      ),
    );
    const dialog = screen.getByRole("dialog", { name: "Nowe konto" });
    expect(dialog.dataset.slot).toBe("dialog-content");
    expect(screen.getByText("Nowe konto").dataset.slot).toBe("dialog-title");
    const closers = screen.getAllByRole("button", { name: "Close" });
    const inFooter = closers.map((button) => !!button.closest('[data-slot="dialog-footer"]'));
    expect(inFooter.sort()).toEqual([false, true]);
    await userEvent.click(closers[0] as HTMLElement);
    expect(onOpenChange).toHaveBeenCalledWith(false);
  });

  it("renders the confirmation dialog with its size and answer buttons", () => {
    render(
      h(
        AlertDialog,
        { open: true },
        h(AlertDialogContent, { size: "sm" }, [
          h(AlertDialogTitle, { key: 1 }, "Usuń operację"),
          h(AlertDialogCancel, { key: 2 }, "Anuluj"),
          h(AlertDialogAction, { key: 3, variant: "destructive", className: "px-6" }, "Usuń"),
        ]),
      ),
    );
    const dialog = screen.getByRole("alertdialog", { name: "Usuń operację" });
    expect([dialog.dataset.slot, dialog.dataset.size]).toEqual(["alert-dialog-content", "sm"]);
    const cancel = screen.getByRole("button", { name: "Anuluj" });
    const action = screen.getByRole("button", { name: "Usuń" });
    expect([cancel.dataset.slot, cancel.dataset.variant]).toEqual([
      "alert-dialog-cancel",
      "outline",
    ]);
    expect([action.dataset.slot, action.dataset.variant]).toEqual([
      "alert-dialog-action",
      "destructive",
    ]);
    expect(action.className).toContain("px-6");
    expect(action.className).not.toContain("px-2.5");
  });
});

describe("TapTooltip", () => {
  it("opens on a first tap and closes on a second", async () => {
    const user = userEvent.setup();
    render(
      h(TapTooltip, {
        content: "Cena sprzed 8 dni",
        children: h("button", { type: "button" }, "⚠"),
      }),
    );
    const trigger = screen.getByRole("button", { name: "⚠" });
    const bubble = () => document.querySelector('[data-slot="tooltip-content"]');

    await user.pointer({ keys: "[TouchA]", target: trigger });
    expect(bubble()?.textContent).toContain("Cena sprzed 8 dni");
    await user.pointer({ keys: "[TouchA]", target: trigger });
    expect(bubble()).toBeNull();
    await user.pointer({ keys: "[TouchA]", target: trigger });
    expect(bubble()).not.toBeNull();
  });
});
