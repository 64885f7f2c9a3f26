// The add and edit dialog of an account: the form with its yearly limits, the OKI limit and the
// error placement. What a save sends is the core's decision (`accountFormSubmission`).
import { useId, useMemo, useState } from "react";
import {
  accountFormSubmission,
  accountLimitFields,
  type AccountFormInput,
  type AccountValues,
  type RetirementLimitInput,
  type RetirementLimitRow,
} from "../../core";
import type { OperationResult } from "../../lib/accounts";
import { localDateString } from "../../lib/db";
import { formatMoney } from "../../lib/format/money";
import { Input, Label, Select } from "../../ui";
import { DialogForm, Field, FormDialog } from "../FormDialog";
import { ACCOUNT_TYPES, limitInputLabel, limitInputTestId } from "./labels";

export const EMPTY_ACCOUNT_FORM: AccountFormInput = Object.freeze({
  name: "",
  institution: "",
  type: "REGULAR",
  currency: "PLN",
  ikzeBusiness: false,
  okiLimit: "",
  limits: {},
}) as AccountFormInput;

const SAVE_FAILED = "Błąd zapisu";

export interface AccountDialogProps {
  open: boolean;
  title: string;
  /** The form the dialog opens with. */
  initial: AccountFormInput;
  /** The stored yearly limits, as the limits hook reads them. */
  storedLimits: RetirementLimitRow[];
  onSave(values: AccountValues, limits: RetirementLimitInput[]): Promise<OperationResult<unknown>>;
  onClose(): void;
}

// Closing the dialog in any way drops what was typed and the errors.
export function AccountDialog({ open, title, onClose, ...formProps }: AccountDialogProps) {
  return (
    <FormDialog
      open={open}
      title={title}
      onClose={onClose}
      testId="account-dialog"
      className="sm:max-w-lg"
    >
      <AccountForm {...formProps} onClose={onClose} />
    </FormDialog>
  );
}

function FieldError({ id, message }: { id: string; message: string | undefined }) {
  if (!message) return null;
  return (
    <p id={id} className="text-sm text-destructive">
      {message}
    </p>
  );
}

function AccountForm({
  initial,
  storedLimits,
  onSave,
  onClose,
}: Omit<AccountDialogProps, "open" | "title">) {
  const ids = useId();
  const [form, setForm] = useState<AccountFormInput>(initial);
  const [error, setError] = useState<string | null>(null);
  const [fieldErrors, setFieldErrors] = useState<Record<string, string>>({});
  const [saving, setSaving] = useState(false);

  const { year, fields } = useMemo(
    () => accountLimitFields(form.type, storedLimits, localDateString()),
    [form.type, storedLimits],
  );

  const set = <K extends keyof AccountFormInput>(key: K, value: AccountFormInput[K]) =>
    setForm((prev) => ({ ...prev, [key]: value }));

  const save = async () => {
    setError(null);
    setFieldErrors({});
    setSaving(true);
    try {
      const submission = accountFormSubmission(form, storedLimits, localDateString());
      const result = await onSave(submission.values, submission.limits);
      if (result.success) {
        onClose();
        return;
      }
      setError(result.error ?? SAVE_FAILED);
      setFieldErrors(result.fieldErrors ?? {});
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : SAVE_FAILED);
    } finally {
      setSaving(false);
    }
  };

  const isOki = form.type === "OKI";
  // The messages already shown under a limit or the OKI field are not repeated under the form.
  const shownInline = new Set(
    [
      ...fields.map((field) => fieldErrors[field.kind]),
      isOki ? fieldErrors.okiLimit : undefined,
    ].filter((message): message is string => Boolean(message)),
  );
  const generalError = error && !shownInline.has(error) ? error : null;

  return (
    <DialogForm
      onSave={() => void save()}
      onCancel={onClose}
      saving={saving}
      error={generalError}
      errorTestId="account-form-error"
      saveTestId="save-account-btn"
    >
      <Field label="Nazwa *" htmlFor={`${ids}-name`}>
        <Input
          id={`${ids}-name`}
          data-testid="account-name-input"
          placeholder="np. IKE w Bossa"
          value={form.name}
          onChange={(event) => set("name", event.target.value)}
        />
      </Field>
      <Field label="Instytucja *" htmlFor={`${ids}-institution`}>
        <Input
          id={`${ids}-institution`}
          data-testid="account-institution-input"
          placeholder="np. Bossa"
          value={form.institution}
          onChange={(event) => set("institution", event.target.value)}
        />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label="Typ *" htmlFor={`${ids}-type`}>
          <Select
            id={`${ids}-type`}
            data-testid="account-type-select"
            value={form.type}
            onChange={(event) => set("type", event.target.value)}
          >
            {ACCOUNT_TYPES.map((type) => (
              <option key={type} value={type}>
                {type}
              </option>
            ))}
          </Select>
        </Field>
        <Field label="Waluta *" htmlFor={`${ids}-currency`}>
          <Input
            id={`${ids}-currency`}
            data-testid="account-currency-input"
            placeholder="PLN"
            maxLength={3}
            value={form.currency}
            onChange={(event) => set("currency", event.target.value.toUpperCase())}
          />
        </Field>
      </div>

      {fields.length > 0 && (
        <div
          className="flex flex-col gap-3 rounded-lg border p-3"
          data-testid="account-limits-block"
        >
          {fields.map((field) => {
            const inputId = `${ids}-limit-${field.kind}`;
            const message = fieldErrors[field.kind];
            const typed = form.limits[field.kind];
            return (
              <Field key={field.kind} label={limitInputLabel(field.kind, year)} htmlFor={inputId}>
                <Input
                  id={inputId}
                  data-testid={limitInputTestId(field.kind)}
                  inputMode="decimal"
                  placeholder={
                    field.other
                      ? `${field.other.year}: ${formatMoney(field.other.amount, "PLN")}`
                      : "np. 28260"
                  }
                  value={typed ?? field.current ?? ""}
                  aria-invalid={message ? true : undefined}
                  aria-describedby={message ? `${inputId}-error` : undefined}
                  onChange={(event) =>
                    set("limits", { ...form.limits, [field.kind]: event.target.value })
                  }
                />
                <FieldError id={`${inputId}-error`} message={message} />
              </Field>
            );
          })}
          {form.type === "IKZE" && (
            <label className="flex items-center gap-2 text-sm">
              <input
                type="checkbox"
                data-testid="ikze-business-checkbox"
                checked={form.ikzeBusiness}
                onChange={(event) => set("ikzeBusiness", event.target.checked)}
              />
              Prowadzę działalność gospodarczą (wyższy limit)
            </label>
          )}
          <p className="text-xs text-muted-foreground">
            Kwota limitu dotyczy wszystkich kont {form.type}.
          </p>
        </div>
      )}

      {isOki && (
        <div className="flex flex-col gap-1.5 rounded-lg border p-3">
          <Label htmlFor={`${ids}-oki`}>Limit wartości OKI (PLN)</Label>
          <Input
            id={`${ids}-oki`}
            data-testid="oki-limit-input"
            inputMode="decimal"
            placeholder="np. 120000"
            value={form.okiLimit}
            aria-invalid={fieldErrors.okiLimit ? true : undefined}
            aria-describedby={fieldErrors.okiLimit ? `${ids}-oki-error` : undefined}
            onChange={(event) => set("okiLimit", event.target.value)}
          />
          <FieldError id={`${ids}-oki-error`} message={fieldErrors.okiLimit} />
          <p className="text-xs text-muted-foreground">
            Rebalansowanie nie dokupi ponad tę wartość; bez limitu konto nie dostaje dopłaty.
          </p>
        </div>
      )}
    </DialogForm>
  );
}
