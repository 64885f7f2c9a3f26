// Input: the kit's single-line text box; every text-input attribute and the ref pass through.
import type { ComponentProps } from "react";
import { mergeClasses } from "./merge-classes";

/** The look shared by text boxes and native selects. */
export const inputClasses =
  "flex h-10 w-full min-w-0 rounded-md border border-input bg-background px-3 py-2 text-sm placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background disabled:cursor-not-allowed disabled:opacity-50 aria-invalid:border-destructive";

export function Input({ className, type = "text", ...props }: ComponentProps<"input">) {
  return (
    <input
      data-slot="input"
      type={type}
      className={mergeClasses(inputClasses, className)}
      {...props}
    />
  );
}
