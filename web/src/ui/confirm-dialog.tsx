// An irreversible step asked first: a title, the text, "Anuluj" and a destructive button that
// shows its busy label while the step runs; the dialog cannot be dismissed meanwhile.
import type { ReactNode } from "react";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "./alert-dialog";
import { Button } from "./button";

export interface DestructiveConfirmDialogProps {
  open: boolean;
  busy: boolean;
  /** Not called while busy. */
  onOpenChange(open: boolean): void;
  onConfirm(): void;
  title: string;
  children: ReactNode;
  confirmLabel: string;
  busyLabel: string;
  confirmTestId: string;
  contentTestId?: string;
}

export function DestructiveConfirmDialog({
  open,
  busy,
  onOpenChange,
  onConfirm,
  title,
  children,
  confirmLabel,
  busyLabel,
  confirmTestId,
  contentTestId,
}: DestructiveConfirmDialogProps) {
  return (
    <AlertDialog open={open} onOpenChange={(next) => !busy && onOpenChange(next)}>
      <AlertDialogContent data-testid={contentTestId}>
        <AlertDialogHeader>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>{children}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={busy}>Anuluj</AlertDialogCancel>
          <Button
            variant="destructive"
            data-testid={confirmTestId}
            disabled={busy}
            onClick={onConfirm}
          >
            {busy ? busyLabel : confirmLabel}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
