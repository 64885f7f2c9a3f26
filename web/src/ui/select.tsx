// Select: the platform's native select, styled like the text box; the caller's blur handler runs 100 ms late.
import { cva, type VariantProps } from "class-variance-authority";
import { useEffect, useRef, type ComponentProps, type FocusEvent } from "react";
import { inputClasses } from "./input";
import { mergeClasses } from "./merge-classes";

/** How long after losing the focus the caller hears of it. */
export const SELECT_BLUR_DELAY_MS = 100;

export const selectVariants = cva(mergeClasses(inputClasses, "appearance-auto"), {
  variants: {
    variant: {
      default: "",
      ghost: "border-transparent bg-transparent hover:bg-muted",
    },
  },
  defaultVariants: { variant: "default" },
});

export type SelectProps = ComponentProps<"select"> & VariantProps<typeof selectVariants>;

export function Select({ className, variant = "default", onBlur, ...props }: SelectProps) {
  const blurTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(blurTimer.current), []);

  // The delay lets a choice made while the select closes land before the caller reacts to the blur.
  const handleBlur = (event: FocusEvent<HTMLSelectElement>) => {
    if (!onBlur) return;
    clearTimeout(blurTimer.current);
    blurTimer.current = setTimeout(() => onBlur(event), SELECT_BLUR_DELAY_MS);
  };

  return (
    <select
      data-slot="select"
      data-variant={variant}
      className={mergeClasses(selectVariants({ variant }), className)}
      onBlur={handleBlur}
      {...props}
    />
  );
}
