// Skeleton: a pulsing placeholder that stands where content is still loading; the caller sizes it.
import type { ComponentProps } from "react";
import { mergeClasses } from "./merge-classes";

export function Skeleton({
  className,
  "aria-label": ariaLabel = "Ładowanie...",
  ...props
}: ComponentProps<"div">) {
  return (
    <div
      data-slot="skeleton"
      role="progressbar"
      aria-label={ariaLabel}
      className={mergeClasses("animate-pulse rounded-md bg-muted", className)}
      {...props}
    />
  );
}
