// Label: the caption of a form field.
import type { ComponentProps } from "react";
import { mergeClasses } from "./merge-classes";

export function Label({ className, ...props }: ComponentProps<"label">) {
  return (
    // The caller ties the label to its field with htmlFor or by nesting the field inside.
    // eslint-disable-next-line jsx-a11y/label-has-associated-control
    <label
      data-slot="label"
      className={mergeClasses(
        "flex items-center gap-2 text-sm leading-none font-medium select-none group-data-[disabled=true]:pointer-events-none group-data-[disabled=true]:opacity-50 peer-disabled:cursor-not-allowed peer-disabled:opacity-50",
        className,
      )}
      {...props}
    />
  );
}
