// The settings section "Sub-portfele": the list of sub-portfolios with the add, edit and delete
// dialogs and the colour swatch.
import { Pencil, Plus, Trash2 } from "lucide-react";
import { useId, useState } from "react";
import type { SubPortfolio, SubPortfolioValues } from "../../core";
import { useSubPortfolios, type OperationResult } from "../../lib/accounts";
import { Button, Input } from "../../ui";
import { DeleteWithReasonDialog } from "../DeleteWithReasonDialog";
import { DialogForm, Field, FormDialog } from "../FormDialog";
import { isSwatchColor, subPortfolioCountLabel } from "./labels";

const SAVE_FAILED = "Błąd zapisu";
const DELETE_FAILED = "Nie udało się usunąć sub-portfela";

interface SubPortfolioForm {
  name: string;
  color: string;
  description: string;
}

const EMPTY_FORM: SubPortfolioForm = Object.freeze({ name: "", color: "", description: "" });

/**
 * The values a save sends. A new sub-portfolio leaves an empty colour or description out; an
 * edit sends it as null, which clears what was stored (empty text would keep it).
 */
export function subPortfolioValuesOf(form: SubPortfolioForm, editing: boolean): SubPortfolioValues {
  const values: SubPortfolioValues = { name: form.name };
  const empty = editing ? null : undefined;
  const color = form.color === "" ? empty : form.color;
  const description = form.description === "" ? empty : form.description;
  if (color !== undefined) values.color = color;
  if (description !== undefined) values.description = description;
  return values;
}

interface DialogProps {
  open: boolean;
  title: string;
  initial: SubPortfolioForm;
  editing: boolean;
  onSave(values: SubPortfolioValues): Promise<OperationResult>;
  onClose(): void;
}

// Closing the dialog drops what was typed.
function SubPortfolioDialog({ open, title, onClose, ...formProps }: DialogProps) {
  return (
    <FormDialog open={open} title={title} onClose={onClose} testId="sub-portfolio-dialog">
      <SubPortfolioFormFields {...formProps} onClose={onClose} />
    </FormDialog>
  );
}

function SubPortfolioFormFields({
  initial,
  editing,
  onSave,
  onClose,
}: Omit<DialogProps, "open" | "title">) {
  const ids = useId();
  const [form, setForm] = useState<SubPortfolioForm>(initial);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const set = (key: keyof SubPortfolioForm, value: string) =>
    setForm((prev) => ({ ...prev, [key]: value }));

  const save = async () => {
    setError(null);
    setSaving(true);
    const result = await onSave(subPortfolioValuesOf(form, editing));
    setSaving(false);
    if (result.success) onClose();
    else setError(result.error ?? SAVE_FAILED);
  };

  return (
    <DialogForm
      onSave={() => void save()}
      onCancel={onClose}
      saving={saving}
      error={error}
      errorTestId="sub-portfolio-form-error"
      saveTestId="save-sub-portfolio-btn"
    >
      <Field label="Nazwa *" htmlFor={`${ids}-name`}>
        <Input
          id={`${ids}-name`}
          data-testid="sub-portfolio-name-input"
          placeholder="np. Emerytura, Agresywny Wzrost"
          value={form.name}
          onChange={(event) => set("name", event.target.value)}
        />
      </Field>
      <Field label="Kolor (HEX)" htmlFor={`${ids}-color`}>
        <div className="flex items-center gap-2">
          {isSwatchColor(form.color) && (
            <span
              data-testid="sub-portfolio-color-swatch"
              aria-hidden="true"
              className="size-8 shrink-0 rounded-md border"
              style={{ backgroundColor: form.color }}
            />
          )}
          <Input
            id={`${ids}-color`}
            data-testid="sub-portfolio-color-input"
            placeholder="#3b82f6"
            maxLength={7}
            value={form.color}
            onChange={(event) => set("color", event.target.value)}
          />
        </div>
      </Field>
      <Field label="Opis" htmlFor={`${ids}-description`}>
        <Input
          id={`${ids}-description`}
          data-testid="sub-portfolio-description-input"
          placeholder="Opcjonalny opis strategii"
          value={form.description}
          onChange={(event) => set("description", event.target.value)}
        />
      </Field>
    </DialogForm>
  );
}

function formOf(subPortfolio: SubPortfolio): SubPortfolioForm {
  return {
    name: subPortfolio.name,
    color: subPortfolio.color ?? "",
    description: subPortfolio.description ?? "",
  };
}

export function SubPortfoliosSection() {
  const { subPortfolios, loading, addSubPortfolio, updateSubPortfolio, deleteSubPortfolio } =
    useSubPortfolios();
  const [adding, setAdding] = useState(false);
  const [editing, setEditing] = useState<SubPortfolio | null>(null);
  const [deleting, setDeleting] = useState<SubPortfolio | null>(null);

  if (loading) return <p className="text-sm text-muted-foreground">Ładowanie sub-portfeli...</p>;

  return (
    <div className="flex flex-col gap-4" data-testid="sub-portfolios-section">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p className="text-sm text-muted-foreground" data-testid="sub-portfolios-count">
          {subPortfolioCountLabel(subPortfolios.length)}
        </p>
        <Button data-testid="add-sub-portfolio-btn-settings" onClick={() => setAdding(true)}>
          <Plus aria-hidden="true" />
          Dodaj sub-portfel
        </Button>
      </div>

      {subPortfolios.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          Brak sub-portfeli. Sub-portfele pozwalają grupować aktywa w wirtualne koszyki.
        </p>
      ) : (
        <ul className="flex flex-col gap-2" data-testid="sub-portfolios-list-settings">
          {subPortfolios.map((subPortfolio) => (
            <li
              key={subPortfolio.id}
              data-testid={`sub-portfolio-row-${subPortfolio.id}`}
              className="flex items-center gap-3 rounded-lg border p-3"
            >
              {subPortfolio.color && (
                <span
                  data-testid={`sub-portfolio-color-${subPortfolio.id}`}
                  aria-hidden="true"
                  className="size-4 shrink-0 rounded-sm"
                  style={{ backgroundColor: subPortfolio.color }}
                />
              )}
              <div className="flex min-w-0 flex-1 flex-col">
                <span className="truncate font-medium">{subPortfolio.name}</span>
                {subPortfolio.description && (
                  <span
                    data-testid={`sub-portfolio-description-${subPortfolio.id}`}
                    className="truncate text-sm text-muted-foreground"
                  >
                    {subPortfolio.description}
                  </span>
                )}
              </div>
              <Button
                variant="outline"
                size="icon"
                aria-label={`Edytuj sub-portfel ${subPortfolio.name}`}
                data-testid={`edit-sub-portfolio-${subPortfolio.id}`}
                onClick={() => setEditing(subPortfolio)}
              >
                <Pencil aria-hidden="true" />
              </Button>
              <Button
                variant="destructive"
                size="icon"
                aria-label={`Usuń sub-portfel ${subPortfolio.name}`}
                data-testid={`delete-sub-portfolio-${subPortfolio.id}`}
                onClick={() => setDeleting(subPortfolio)}
              >
                <Trash2 aria-hidden="true" />
              </Button>
            </li>
          ))}
        </ul>
      )}

      <SubPortfolioDialog
        open={adding}
        title="Dodaj sub-portfel"
        initial={EMPTY_FORM}
        editing={false}
        onSave={addSubPortfolio}
        onClose={() => setAdding(false)}
      />
      <SubPortfolioDialog
        open={editing !== null}
        title="Edytuj sub-portfel"
        initial={editing ? formOf(editing) : EMPTY_FORM}
        editing
        onSave={(values) =>
          editing
            ? updateSubPortfolio(editing.id, values)
            : Promise.resolve({ success: false, error: SAVE_FAILED })
        }
        onClose={() => setEditing(null)}
      />

      <DeleteWithReasonDialog
        target={deleting}
        onClose={() => setDeleting(null)}
        onDelete={(subPortfolio) => deleteSubPortfolio(subPortfolio.id)}
        failedText={DELETE_FAILED}
        title="Usuń sub-portfel"
        confirmTestId="confirm-delete-sub-portfolio"
        contentTestId="delete-sub-portfolio-dialog"
      >
        Czy na pewno chcesz usunąć sub-portfel „{deleting?.name}”? Przypisane do niego aktywa{" "}
        <strong>nie zostaną usunięte</strong> — jedynie powiązanie z tym wirtualnym koszykiem
        zostanie rozwiązane.
      </DeleteWithReasonDialog>
    </div>
  );
}
