// The price source dialog: connecting a published sheet (the recommended way) or a custom JSON
// or CSV address, in add and edit mode. It is mounted afresh each time it opens and cannot be
// closed while it works.
import { useState } from "react";
import type { PriceSource } from "../../core/source";
import type { UsePriceSources, SaveSourceResult } from "../../sources/use-price-sources";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "../../ui";
import { CustomSourceForm } from "./CustomSourceForm";
import type { ModeProps } from "./form";
import { SheetSourceForm } from "./SheetSourceForm";

export interface PriceSourceDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The edited source; none when adding. */
  source: PriceSource | null;
  sources: readonly PriceSource[];
  onSave: UsePriceSources["saveSource"];
  onTest: UsePriceSources["testSource"];
  onInspect: UsePriceSources["inspectSheet"];
  /** Told of every successful save before the dialog closes. */
  onSaved?: (result: Extract<SaveSourceResult, { success: true }>) => void;
}

function DialogBody(
  props: PriceSourceDialogProps & { busy: boolean; setBusy: (b: boolean) => void },
) {
  const { source, onOpenChange } = props;
  const editingCustom = source !== null && source.kind !== "sheet";
  const [mode, setMode] = useState<"sheet" | "custom">(editingCustom ? "custom" : "sheet");
  const adding = source === null;
  const common: ModeProps = {
    source,
    sources: props.sources,
    busy: props.busy,
    setBusy: props.setBusy,
    save: async (input) => {
      const saved = await props.onSave(input, source?.id);
      if (!saved.success) return saved.error || "Błąd zapisu";
      props.onSaved?.(saved);
      onOpenChange(false);
      return null;
    },
    onCancel: () => onOpenChange(false),
  };
  // Switching modes starts the other mode from its defaults: each mode keeps its own state.
  return mode === "sheet" ? (
    <SheetSourceForm
      {...common}
      onInspect={props.onInspect}
      {...(adding ? { onSwitchMode: () => setMode("custom") } : {})}
    />
  ) : (
    <CustomSourceForm
      {...common}
      onTest={props.onTest}
      {...(adding ? { onSwitchMode: () => setMode("sheet") } : {})}
    />
  );
}

export function PriceSourceDialog(props: PriceSourceDialogProps) {
  const [busy, setBusy] = useState(false);
  const { open, onOpenChange, source } = props;
  return (
    <Dialog open={open} onOpenChange={(next) => (busy ? undefined : onOpenChange(next))}>
      <DialogContent
        data-testid="price-source-dialog"
        aria-describedby={undefined}
        className="max-h-[90vh] overflow-y-auto sm:max-w-2xl"
        showCloseButton={!busy}
      >
        <DialogHeader>
          <DialogTitle>{source ? "Edytuj źródło cen" : "Dodaj źródło cen"}</DialogTitle>
        </DialogHeader>
        {open && <DialogBody {...props} busy={busy} setBusy={setBusy} />}
      </DialogContent>
    </Dialog>
  );
}
