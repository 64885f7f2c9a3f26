// Small building blocks of the price source dialog: the form state both modes keep, a labelled
// field, the type check boxes with their move warning, the interval choice, the dropped-rows
// list, the mode switch and the end of each form (save error, terms note, buttons).
import { useId, useState, type ReactNode } from "react";
import {
  PRICEABLE_ASSET_TYPES,
  REFRESH_INTERVAL_OPTIONS,
  type DroppedRow,
  type PriceableAssetType,
  type PriceSource,
} from "../../core/source";
import { Button, DialogFooter, Field, FieldHint, Input, Select } from "../../ui";
import { formFromSource, type PriceSourceForm } from "./form";
import { QUICK_ADD_TYPE_LABELS, REFRESH_INTERVAL_LABELS } from "./labels";

export const ERROR_TEXT = "text-sm font-medium text-destructive";

const TERMS_NOTE = "Dane podlegają warunkom źródła — odpowiadasz za ich przestrzeganie.";

/**
 * The form of a mode: the edited source's values, else `initial`'s. `field(key)` binds a text
 * or select field to one value; it is shut while `disabled`.
 */
export function usePriceSourceForm(
  source: PriceSource | null,
  initial: () => PriceSourceForm,
  disabled: boolean,
) {
  const [form, setForm] = useState<PriceSourceForm>(() =>
    source ? formFromSource(source) : initial(),
  );
  const patch = (changes: Partial<PriceSourceForm>) =>
    setForm((previous) => ({ ...previous, ...changes }));
  const field = <K extends keyof PriceSourceForm>(key: K) => ({
    value: form[key],
    disabled,
    onChange: (value: PriceSourceForm[K]) => patch({ [key]: value } as Partial<PriceSourceForm>),
  });
  return { form, patch, field };
}

export function TextField({
  label,
  value,
  onChange,
  hint,
  testId,
  ...rest
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  hint?: ReactNode;
  testId?: string | undefined;
  placeholder?: string;
  type?: string;
  maxLength?: number;
  autoComplete?: string;
  list?: string;
  disabled?: boolean | undefined;
}) {
  const id = useId();
  return (
    <Field label={label} htmlFor={id}>
      <Input
        id={id}
        value={value}
        data-testid={testId}
        onChange={(event) => onChange(event.target.value)}
        {...rest}
      />
      {hint && <FieldHint>{hint}</FieldHint>}
    </Field>
  );
}

export function SelectField<T extends string>({
  label,
  value,
  options,
  onChange,
  testId,
  disabled,
}: {
  label: string;
  value: T;
  options: readonly { value: T; label: string }[];
  onChange: (value: T) => void;
  testId?: string | undefined;
  disabled?: boolean | undefined;
}) {
  const id = useId();
  return (
    <Field label={label} htmlFor={id}>
      <Select
        id={id}
        value={value}
        data-testid={testId}
        disabled={disabled}
        onChange={(event) => onChange(event.target.value as T)}
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </Select>
    </Field>
  );
}

export function IntervalField({
  value,
  onChange,
  disabled,
}: {
  value: number;
  onChange: (minutes: number) => void;
  disabled?: boolean | undefined;
}) {
  return (
    <SelectField
      label="Minimalny odstęp odświeżania"
      value={String(value)}
      testId="price-source-interval"
      disabled={disabled}
      options={REFRESH_INTERVAL_OPTIONS.map((minutes) => ({
        value: String(minutes),
        label: REFRESH_INTERVAL_LABELS[minutes] ?? `${minutes} min`,
      }))}
      onChange={(minutes) => onChange(Number(minutes))}
    />
  );
}

/** "Typy instrumentów z tego źródła", with the name of the source a ticked type moves from. */
export function TypeCheckboxes({
  value,
  onChange,
  sources,
  editedId,
  disabled,
}: {
  value: readonly PriceableAssetType[];
  onChange: (types: PriceableAssetType[]) => void;
  sources: readonly PriceSource[];
  editedId: string | null;
  disabled?: boolean | undefined;
}) {
  const holderOf = (type: PriceableAssetType) =>
    sources.find((source) => source.id !== editedId && source.assetTypes.includes(type));
  return (
    <fieldset className="flex flex-col gap-1" data-testid="price-source-dialog-types">
      <legend className="mb-1 text-sm font-medium">Typy instrumentów z tego źródła</legend>
      <div className="flex flex-wrap gap-x-4 gap-y-2">
        {PRICEABLE_ASSET_TYPES.map((type) => {
          const checked = value.includes(type);
          const holder = checked ? holderOf(type) : undefined;
          return (
            <div key={type} className="flex flex-col">
              <label className="flex items-center gap-2 text-sm">
                <input
                  type="checkbox"
                  checked={checked}
                  disabled={disabled}
                  data-testid={`price-source-dialog-type-${type}`}
                  onChange={() =>
                    onChange(
                      checked
                        ? value.filter((item) => item !== type)
                        : PRICEABLE_ASSET_TYPES.filter(
                            (item) => item === type || value.includes(item),
                          ),
                    )
                  }
                />
                {QUICK_ADD_TYPE_LABELS[type]}
              </label>
              {holder && (
                <span className="text-xs text-amber-700 dark:text-amber-400">
                  przeniesiono z: {holder.name}
                </span>
              )}
            </div>
          );
        })}
      </div>
    </fieldset>
  );
}

export function DroppedRows({
  title,
  rows,
  testId,
}: {
  title: string;
  rows: readonly DroppedRow[];
  testId: string;
}) {
  return (
    <div data-testid={testId} className="flex flex-col gap-0.5">
      <p>{title}</p>
      <ul className="max-h-32 overflow-y-auto text-muted-foreground">
        {rows.map((row) => (
          <li key={`${row.ticker}-${row.row}`}>
            {row.ticker}: wiersz {row.row}, „{row.value}”
          </li>
        ))}
      </ul>
    </div>
  );
}

/** The error line under a part of the form, when there is an error. */
export function ErrorLine({ message, testId }: { message: string | null; testId: string }) {
  if (message === null) return null;
  return (
    <p data-testid={testId} className={ERROR_TEXT}>
      {message}
    </p>
  );
}

/** The link that switches the dialog to the other mode. */
export function ModeSwitch({
  testId,
  disabled,
  onClick,
  children,
}: {
  testId: string;
  disabled: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <Button
      variant="link"
      className="w-fit px-0"
      data-testid={testId}
      disabled={disabled}
      onClick={onClick}
    >
      {children}
    </Button>
  );
}

/** The end of each mode's form: the save error, the terms note, "Anuluj" and the save button. */
export function FormEnd({
  saveError,
  working,
  saveDisabled,
  saveLabel,
  onCancel,
  onSave,
}: {
  saveError: string | null;
  /** Shuts "Anuluj". */
  working: boolean;
  saveDisabled: boolean;
  saveLabel: string;
  onCancel: () => void;
  onSave: () => void;
}) {
  return (
    <>
      <ErrorLine message={saveError} testId="price-source-save-error" />
      <p className="text-xs text-muted-foreground">{TERMS_NOTE}</p>
      <DialogFooter>
        <Button variant="outline" disabled={working} onClick={onCancel}>
          Anuluj
        </Button>
        <Button data-testid="save-price-source-btn" disabled={saveDisabled} onClick={onSave}>
          {saveLabel}
        </Button>
      </DialogFooter>
    </>
  );
}
