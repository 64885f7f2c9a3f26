// Tooltip family over the tooltip primitive, and TapTooltip, which also opens and closes by tapping.
import * as TooltipPrimitive from "@radix-ui/react-tooltip";
import { useRef, useState, type ComponentProps, type ReactElement, type ReactNode } from "react";
import { mergeClasses } from "./merge-classes";

export function TooltipProvider({
  delayDuration = 0,
  ...props
}: ComponentProps<typeof TooltipPrimitive.Provider>) {
  return (
    <TooltipPrimitive.Provider
      data-slot="tooltip-provider"
      delayDuration={delayDuration}
      {...props}
    />
  );
}

/** Brings its own provider, so a tooltip works wherever it is placed. */
export function Tooltip(props: ComponentProps<typeof TooltipPrimitive.Root>) {
  return (
    <TooltipProvider>
      <TooltipPrimitive.Root data-slot="tooltip" {...props} />
    </TooltipProvider>
  );
}

export function TooltipTrigger(props: ComponentProps<typeof TooltipPrimitive.Trigger>) {
  return <TooltipPrimitive.Trigger data-slot="tooltip-trigger" {...props} />;
}

export function TooltipContent({
  className,
  sideOffset = 4,
  children,
  ...props
}: ComponentProps<typeof TooltipPrimitive.Content>) {
  return (
    <TooltipPrimitive.Portal>
      <TooltipPrimitive.Content
        data-slot="tooltip-content"
        sideOffset={sideOffset}
        className={mergeClasses(
          "z-50 w-fit max-w-[calc(100vw-2rem)] rounded-md border bg-popover px-3 py-1.5 text-sm text-popover-foreground shadow-md animate-in fade-in-0 zoom-in-95 data-[state=closed]:animate-out data-[state=closed]:fade-out-0 data-[state=closed]:zoom-out-95",
          className,
        )}
        {...props}
      >
        {children}
      </TooltipPrimitive.Content>
    </TooltipPrimitive.Portal>
  );
}

export interface TapTooltipProps {
  content: ReactNode;
  /** One element that can take the focus, such as a button. */
  children: ReactElement;
  className?: string;
}

/**
 * A tooltip for mouse, keyboard and finger alike: hover and focus work as usual, and a tap
 * toggles it, judged by whether it was open when the press began (the primitive alone would
 * close it on the press and never reopen it on a touch screen).
 */
export function TapTooltip({ content, children, className }: TapTooltipProps) {
  const [open, setOpen] = useState(false);
  // Whether the tooltip was open when the current press began; null when no press preceded the
  // click (a keyboard click), which then toggles from the present state.
  const openAtPress = useRef<boolean | null>(null);

  return (
    <Tooltip open={open} onOpenChange={setOpen}>
      <TooltipTrigger
        asChild
        onPointerDown={(event) => {
          openAtPress.current = open;
          event.preventDefault();
        }}
        onClick={(event) => {
          event.preventDefault();
          setOpen(!(openAtPress.current ?? open));
          openAtPress.current = null;
        }}
        onPointerLeave={(event) => {
          if (event.pointerType === "touch") event.preventDefault();
        }}
      >
        {children}
      </TooltipTrigger>
      <TooltipContent className={className}>{content}</TooltipContent>
    </Tooltip>
  );
}
