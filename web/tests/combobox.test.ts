// The combobox: filtering, the empty message, choosing by pointer and keyboard, and when its list closes.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createElement, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  Combobox,
  COMBOBOX_CLOSE_DELAY_MS,
  filterComboboxOptions,
  type ComboboxOption,
  type ComboboxProps,
} from "../src/ui";

const OPTIONS: ComboboxOption[] = [
  { value: "AAPL", label: "Apple Inc.", title: "Apple", type: "STOCK", description: "NASDAQ" },
  { value: "MSFT", label: "Microsoft Corp." },
  { value: "CDR.WA", label: "CD Projekt" },
];

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

/** A combobox that keeps its value as a screen would, reporting each change to `onChange`. */
function renderCombobox(props: Partial<ComboboxProps> = {}) {
  const onChange = vi.fn();
  function Host() {
    const [value, setValue] = useState("");
    return createElement(Combobox, {
      options: OPTIONS,
      value,
      onChange: (next: string) => {
        onChange(next);
        setValue(next);
      },
      "aria-label": "Ticker",
      ...props,
    });
  }
  render(createElement(Host));
  return { input: screen.getByRole("combobox"), onChange };
}

const shownValues = () =>
  screen
    .queryAllByRole("option")
    .map((option) => option.dataset.testid?.replace("combobox-option-", ""));

describe("filterComboboxOptions", () => {
  it.each([
    ["aapl", ["AAPL"]],
    ["inc", ["AAPL"]],
    ["CORP", ["MSFT"]],
    [".wa", ["CDR.WA"]],
    ["", ["AAPL", "MSFT", "CDR.WA"]],
    ["xyz", []],
  ])("for %j keeps %j", (text, values) => {
    expect(filterComboboxOptions(OPTIONS, text).map((option) => option.value)).toEqual(values);
  });
});

describe("Combobox", () => {
  it("shows the options matching the typed text and reports each keystroke", async () => {
    const user = userEvent.setup();
    const { input, onChange } = renderCombobox();
    await user.type(input, "inc");
    expect(shownValues()).toEqual(["AAPL"]);
    expect(onChange.mock.calls.map(([text]) => text)).toEqual(["i", "in", "inc"]);
    expect(input.getAttribute("aria-expanded")).toBe("true");
  });

  it("shows an option's title, type, value and description", async () => {
    const user = userEvent.setup();
    const { input } = renderCombobox();
    await user.type(input, "aapl");
    expect(screen.getByTestId("combobox-option-AAPL").textContent).toBe("AppleSTOCKAAPLNASDAQ");
    await user.clear(input);
    await user.type(input, "msft");
    expect(screen.getByTestId("combobox-option-MSFT").textContent).toBe("MSFT");
  });

  it("shows all options when the caller filters, and counts them when asked", async () => {
    const user = userEvent.setup();
    const { input } = renderCombobox({ filterOptions: false, showCount: true });
    await user.type(input, "zzz");
    expect(shownValues()).toEqual(["AAPL", "MSFT", "CDR.WA"]);
    expect(screen.getByText("Wyniki (3)")).toBeTruthy();
  });

  it("shows the empty message only for a typed text that matches nothing", async () => {
    const user = userEvent.setup();
    const { input } = renderCombobox({ options: [], emptyMessage: "Brak wyników" });
    await user.click(input);
    expect(screen.queryByText("Brak wyników")).toBeNull();
    await user.type(input, "q");
    expect(screen.getByText("Brak wyników")).toBeTruthy();
    expect(screen.queryAllByRole("option")).toEqual([]);
  });

  it("shows no empty box when the empty message is empty", async () => {
    const user = userEvent.setup();
    const { input } = renderCombobox({ emptyMessage: "" });
    await user.type(input, "xyz");
    expect(screen.queryByText("No results found.")).toBeNull();
    expect(document.querySelector('[data-slot="combobox-empty"]')).toBeNull();
  });

  it("chooses with Arrow Down and Enter, keeping the list open while an option has the focus", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const { input, onChange } = renderCombobox();
    await user.type(input, "c");
    expect(shownValues()).toEqual(["AAPL", "MSFT", "CDR.WA"]);

    await user.keyboard("{ArrowDown}");
    expect(document.activeElement).toBe(screen.getByTestId("combobox-option-AAPL"));
    act(() => void vi.advanceTimersByTime(COMBOBOX_CLOSE_DELAY_MS * 2));
    expect(shownValues()).toEqual(["AAPL", "MSFT", "CDR.WA"]);

    await user.keyboard("{ArrowDown}");
    act(() => void vi.advanceTimersByTime(COMBOBOX_CLOSE_DELAY_MS * 2));
    expect(document.activeElement).toBe(screen.getByTestId("combobox-option-MSFT"));
    await user.keyboard("{Enter}");

    expect(onChange).toHaveBeenLastCalledWith("MSFT");
    expect((input as HTMLInputElement).value).toBe("MSFT");
    expect(shownValues()).toEqual([]);
    expect(document.activeElement).toBe(input);
  });

  it("selects a clicked option although the input loses the focus in the same gesture", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { input, onChange } = renderCombobox();
    fireEvent.focus(input);
    fireEvent.change(input, { target: { value: "cdr" } });
    const option = screen.getByTestId("combobox-option-CDR.WA");
    fireEvent.mouseDown(option);
    fireEvent.blur(input);
    fireEvent.click(option);
    act(() => void vi.advanceTimersByTime(COMBOBOX_CLOSE_DELAY_MS));
    expect(onChange).toHaveBeenLastCalledWith("CDR.WA");
    expect((input as HTMLInputElement).value).toBe("CDR.WA");
    expect(shownValues()).toEqual([]);
  });

  it("closes 300 ms after the focus leaves it, and Escape closes at once", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const { input } = renderCombobox();
    const outside = document.body.appendChild(document.createElement("button"));
    await user.type(input, "a");
    act(() => outside.focus());
    act(() => void vi.advanceTimersByTime(COMBOBOX_CLOSE_DELAY_MS - 1));
    expect(shownValues()).not.toEqual([]);
    act(() => void vi.advanceTimersByTime(1));
    expect(shownValues()).toEqual([]);

    await user.click(input);
    expect(shownValues()).not.toEqual([]);
    await user.keyboard("{Escape}");
    expect(shownValues()).toEqual([]);
    outside.remove();
  });

  it("follows later changes of the given value", () => {
    const onChange = vi.fn();
    const props = { options: OPTIONS, onChange, "aria-label": "Ticker" };
    const { rerender } = render(createElement(Combobox, { ...props, value: "AAPL" }));
    expect((screen.getByRole("combobox") as HTMLInputElement).value).toBe("AAPL");
    rerender(createElement(Combobox, { ...props, value: "MSFT" }));
    expect((screen.getByRole("combobox") as HTMLInputElement).value).toBe("MSFT");
    expect(onChange).not.toHaveBeenCalled();
  });
});
