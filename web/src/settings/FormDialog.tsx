// The add and edit dialog of the settings lists: a titled dialog whose form is mounted only while
// it is open (closing it in any way drops what was typed), a labelled field, and the form's end
// with its error line, "Anuluj" and "Zapisz".
import type { ReactNode } from "react";
import {
  Button,
  Dialog,
  DialogContent,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Field as KitField,
  type FieldProps,
} from "../ui";

export function FormDialog({
  open,
  title,
  onClose,
  testId,
  className,
  children,
}: {
  open: boolean;
  title: string;
  onClose(): void;
  testId: string;
  className?: string;
  /** The form, mounted while the dialog is open. */
  children: ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent data-testid={testId} className={className}>
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
        </DialogHeader>
        {children}
      </DialogContent>
    </Dialog>
  );
}

/** The kit's labelled field, spaced as the dialogs' forms are. */
export function Field(props: Omit<FieldProps, "className" | "bare">) {
  return <KitField className="gap-1.5" {...props} />;
}

/** A form that saves on submit and ends with its error, if any, and the two buttons. */
export function DialogForm({
  onSave,
  onCancel,
  saving,
  error,
  errorTestId,
  saveTestId,
  children,
}: {
  onSave(): void;
  onCancel(): void;
  saving: boolean;
  error: string | null;
  errorTestId: string;
  saveTestId: string;
  children: ReactNode;
}) {
  return (
    <form
      className="flex flex-col gap-4"
      onSubmit={(event) => {
        event.preventDefault();
        onSave();
      }}
    >
      {children}
      {error && (
        <p role="alert" data-testid={errorTestId} className="text-sm text-destructive">
          {error}
        </p>
      )}
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onCancel}>
          Anuluj
        </Button>
        <Button type="submit" data-testid={saveTestId} disabled={saving}>
          Zapisz
        </Button>
      </DialogFooter>
    </form>
  );
}
