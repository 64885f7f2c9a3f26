// The delete confirmation of the settings lists: a refused delete keeps the dialog open with its
// reason, so no failure goes unseen.
import { useState, type ReactNode } from "react";
import type { OperationResult } from "../lib/accounts";
import { DestructiveConfirmDialog } from "../ui";

export interface DeleteWithReasonDialogProps<T> {
  /** What is to be deleted; the dialog is open while there is one. */
  target: T | null;
  /** Called when the dialog is dismissed and after a delete that succeeded. */
  onClose(): void;
  onDelete(target: T): Promise<OperationResult>;
  /** The reason shown when a failure comes back without one. */
  failedText: string;
  title: string;
  confirmTestId: string;
  contentTestId: string;
  errorTestId?: string;
  /** The question asked. */
  children: ReactNode;
}

export function DeleteWithReasonDialog<T>({
  target,
  onClose,
  onDelete,
  failedText,
  title,
  confirmTestId,
  contentTestId,
  errorTestId,
  children,
}: DeleteWithReasonDialogProps<T>) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Each opening, and each closing, starts without the last reason.
  const [shownFor, setShownFor] = useState(target);
  if (shownFor !== target) {
    setShownFor(target);
    setError(null);
  }

  const confirm = async () => {
    if (target === null) return;
    setBusy(true);
    setError(null);
    const result = await onDelete(target);
    setBusy(false);
    if (result.success) onClose();
    else setError(result.error ?? failedText);
  };

  return (
    <DestructiveConfirmDialog
      open={target !== null}
      busy={busy}
      onOpenChange={(open) => !open && onClose()}
      onConfirm={() => void confirm()}
      title={title}
      confirmLabel="Usuń"
      busyLabel="Usuwanie…"
      confirmTestId={confirmTestId}
      contentTestId={contentTestId}
    >
      {children}
      {error && (
        <span
          role="alert"
          data-testid={errorTestId}
          className="mt-2 block font-medium text-destructive"
        >
          {error}
        </span>
      )}
    </DestructiveConfirmDialog>
  );
}
