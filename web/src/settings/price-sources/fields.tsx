// Small building blocks of the price source dialog: a labelled field, the type check boxes with
// their move warning, the interval choice and the dropped-rows list.
import { useId, type ReactNode } from "react";
import {
  PRICEABLE_ASSET_TYPES,
  REFRESH_INTERVAL_OPTIONS,
  type DroppedRow,
  type PriceableAssetType,
  type PriceSource,
} from "../../core/sources";
import { Input, Label, Select } from "../../ui";
import { QUICK_ADD_TYPE_LABELS, REFRESH_INTERVAL_LABELS } from "./labels";

export const ERROR_TEXT = "text-sm font-medium text-destructive";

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
  disabled?: boolean | undefined;
}) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <Label htmlFor={id}>{label}</Label>
      <Input
        id={id}
        value={value}
        data-testid={testId}
        onChange={(event) => onChange(event.target.value)}
        {...rest}
      />
      {hint && <p className="text-xs text-muted-foreground">{hint}</p>}
    </div>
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
    <div className="flex flex-col gap-1">
      <Label htmlFor={id}>{label}</Label>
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
    </div>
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
