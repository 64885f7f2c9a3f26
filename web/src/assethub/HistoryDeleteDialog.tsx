// The confirmation of a row's delete; a refusal of the core keeps it open with the reason.
import { deleteBuyWithFunding } from "../core";
import { mutateDatabase } from "../lib/db";
import {
  AlertDialog,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  Button,
  FieldError,
} from "../ui";
import { messageOf } from "./fx";
import type { DeleteState, HistoryTabDispatch } from "./use-history-tab";

export interface HistoryDeleteDialogProps extends DeleteState {
  dispatch: HistoryTabDispatch;
  reload: () => void;
}

export function HistoryDeleteDialog({
  deleting,
  deleteBusy,
  deleteError,
  dispatch,
  reload,
}: HistoryDeleteDialogProps) {
  const confirmDelete = async () => {
    if (!deleting) return;
    dispatch({ type: "delete", changes: { deleteBusy: true } });
    try {
      await mutateDatabase(() => deleteBuyWithFunding(deleting.id));
      dispatch({ type: "delete", changes: { deleting: null } });
      reload();
    } catch (failure) {
      // The confirmation stays open, with the core's reason when it refused.
      console.error("Delete failed:", failure);
      dispatch({
        type: "delete",
        changes: { deleteError: messageOf(failure, "Nie udało się usunąć transakcji") },
      });
    } finally {
      dispatch({ type: "delete", changes: { deleteBusy: false } });
    }
  };

  return (
    <AlertDialog
      open={deleting !== null}
      onOpenChange={(next) => {
        if (!next && !deleteBusy) dispatch({ type: "delete", changes: { deleting: null } });
      }}
    >
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>Usuń transakcję</AlertDialogTitle>
          <AlertDialogDescription>
            Czy na pewno chcesz usunąć tę transakcję? Tej operacji nie można cofnąć.
          </AlertDialogDescription>
        </AlertDialogHeader>
        <FieldError message={deleteError} data-testid="delete-error" />
        <AlertDialogFooter>
          <Button
            variant="outline"
            data-testid="delete-cancel-btn"
            disabled={deleteBusy}
            onClick={() => dispatch({ type: "delete", changes: { deleting: null } })}
          >
            Anuluj
          </Button>
          <Button
            variant="destructive"
            data-testid="delete-confirm-btn"
            disabled={deleteBusy}
            onClick={() => void confirmDelete()}
          >
            {deleteBusy ? "Usuwanie..." : "Usuń"}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
