// Combobox: a text input with a list of suggestions under it, filtered by the typed text, chosen by pointer or keyboard.
import {
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type ComponentProps,
  type KeyboardEvent,
} from "react";
import { Input } from "./input";
import { mergeClasses } from "./merge-classes";

export interface ComboboxOption {
  value: string;
  label: string;
  title?: string;
  type?: string;
  description?: string;
}

export type ComboboxProps = Omit<ComponentProps<"input">, "value" | "onChange"> & {
  options: readonly ComboboxOption[];
  value?: string;
  onChange: (value: string) => void;
  placeholder?: string;
  emptyMessage?: string;
  filterOptions?: boolean;
  showCount?: boolean;
};

/** How long the list stays after the focus has left the combobox, so that a click can still land. */
export const COMBOBOX_CLOSE_DELAY_MS = 300;

/** Options whose label or value contains `text`, ignoring letter case. */
export function filterComboboxOptions(
  options: readonly ComboboxOption[],
  text: string,
): readonly ComboboxOption[] {
  const needle = text.toLowerCase();
  return options.filter(
    (option) =>
      option.label.toLowerCase().includes(needle) || option.value.toLowerCase().includes(needle),
  );
}

export function Combobox({
  options,
  value,
  onChange,
  placeholder = "Search...",
  emptyMessage = "No results found.",
  filterOptions = true,
  showCount = false,
  className,
  onFocus,
  onBlur,
  onKeyDown,
  ...inputProps
}: ComboboxProps) {
  const [text, setText] = useState(value ?? "");
  const [seenValue, setSeenValue] = useState(value);
  const [open, setOpen] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const rootRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const listId = useId();

  // The typed text follows later changes of the given value.
  if (value !== seenValue) {
    setSeenValue(value);
    setText(value ?? "");
  }

  const shown = useMemo(
    () => (filterOptions ? filterComboboxOptions(options, text) : options),
    [filterOptions, options, text],
  );

  useEffect(() => () => clearTimeout(closeTimer.current), []);

  const cancelClose = () => {
    clearTimeout(closeTimer.current);
    closeTimer.current = undefined;
  };

  // Focus that moves between the input and the options stays inside the combobox and keeps the
  // list open; only focus that leaves the whole combobox closes it, after the delay.
  useEffect(() => {
    const root = rootRef.current;
    if (!root) return;
    const handleFocusOut = (event: FocusEvent) => {
      const next = event.relatedTarget;
      if (next instanceof Node && root.contains(next)) return;
      clearTimeout(closeTimer.current);
      closeTimer.current = setTimeout(() => {
        closeTimer.current = undefined;
        const active = document.activeElement;
        if (active && root.contains(active)) return;
        setOpen(false);
      }, COMBOBOX_CLOSE_DELAY_MS);
    };
    root.addEventListener("focusout", handleFocusOut);
    return () => root.removeEventListener("focusout", handleFocusOut);
  }, []);

  const optionElements = () =>
    Array.from(listRef.current?.querySelectorAll<HTMLElement>('[role="option"]') ?? []);

  const choose = (option: ComboboxOption) => {
    cancelClose();
    if (document.activeElement !== inputRef.current) inputRef.current?.focus();
    setText(option.value);
    onChange(option.value);
    setOpen(false);
  };

  const handleInputKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    onKeyDown?.(event);
    if (event.defaultPrevented) return;
    if (event.key === "Escape") {
      setOpen(false);
    } else if (event.key === "ArrowDown" && open) {
      const first = optionElements()[0];
      if (first) {
        event.preventDefault();
        first.focus();
      }
    }
  };

  const handleOptionKeyDown = (event: KeyboardEvent<HTMLDivElement>, option: ComboboxOption) => {
    const items = optionElements();
    const index = items.indexOf(event.currentTarget);
    switch (event.key) {
      case "Enter":
      case " ":
        event.preventDefault();
        choose(option);
        break;
      case "ArrowDown":
        event.preventDefault();
        items[Math.min(index + 1, items.length - 1)]?.focus();
        break;
      case "ArrowUp":
        event.preventDefault();
        if (index <= 0) inputRef.current?.focus();
        else items[index - 1]?.focus();
        break;
      case "Escape":
        event.preventDefault();
        inputRef.current?.focus();
        setOpen(false);
        break;
    }
  };

  const listShown = open && shown.length > 0;
  const emptyShown = open && text !== "" && emptyMessage !== "" && shown.length === 0;

  return (
    <div ref={rootRef} data-slot="combobox" className="relative w-full">
      <Input
        ref={inputRef}
        role="combobox"
        aria-expanded={listShown}
        aria-controls={listId}
        aria-autocomplete="list"
        autoComplete="off"
        placeholder={placeholder}
        className={className}
        value={text}
        onChange={(event) => {
          setText(event.target.value);
          setOpen(true);
          onChange(event.target.value);
        }}
        onFocus={(event) => {
          cancelClose();
          setOpen(true);
          onFocus?.(event);
        }}
        onBlur={onBlur}
        onKeyDown={handleInputKeyDown}
        {...inputProps}
      />
      {listShown && (
        <div
          data-slot="combobox-content"
          className="absolute top-full left-0 z-50 mt-1 max-h-60 w-full overflow-y-auto rounded-md border bg-popover text-popover-foreground shadow-md"
        >
          {showCount && (
            <div className="px-3 pt-2 pb-1 text-xs text-muted-foreground">
              Wyniki ({shown.length})
            </div>
          )}
          <div ref={listRef} id={listId} role="listbox" className="py-1">
            {shown.map((option) => (
              <div
                key={option.value}
                role="option"
                aria-selected={option.value === text}
                tabIndex={-1}
                data-testid={`combobox-option-${option.value}`}
                className="cursor-pointer px-3 py-2 text-sm outline-none hover:bg-accent hover:text-accent-foreground focus:bg-accent focus:text-accent-foreground"
                // Keeps the focus in the input so that its blur does not close the list mid-click.
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => choose(option)}
                onKeyDown={(event) => handleOptionKeyDown(event, option)}
              >
                <div className="flex items-center justify-between gap-2">
                  <span className="font-medium">{option.title ?? option.value}</span>
                  {option.type !== undefined && (
                    <span className="rounded bg-muted px-1.5 py-0.5 text-xs text-muted-foreground">
                      {option.type}
                    </span>
                  )}
                </div>
                {option.title !== undefined && (
                  <div className="text-xs text-muted-foreground">{option.value}</div>
                )}
                {option.description !== undefined && (
                  <div className="text-xs text-muted-foreground">{option.description}</div>
                )}
              </div>
            ))}
          </div>
        </div>
      )}
      {!listShown && emptyShown && (
        <div
          data-slot="combobox-empty"
          className={mergeClasses(
            "absolute top-full left-0 z-50 mt-1 w-full rounded-md border bg-popover px-3 py-2 text-sm text-muted-foreground shadow-md",
          )}
        >
          {emptyMessage}
        </div>
      )}
    </div>
  );
}
