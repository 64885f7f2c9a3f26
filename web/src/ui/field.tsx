// Field: a form field's caption above its control, and the lines under it (hints and errors).
import type { ComponentProps, ReactNode } from "react";
import { Label } from "./label";
import { mergeClasses } from "./merge-classes";

export interface FieldProps {
  /** The caption. */
  label: ReactNode;
  /** The id of the control that the caption names. */
  htmlFor: string;
  /** The control, then the lines under it. */
  children?: ReactNode;
  /** Classes of the field's column, merged over "flex flex-col gap-1". */
  className?: string;
  /**
   * Without a column of its own: caption and control take their places in the surrounding
   * column, spaced as its other lines are.
   */
  bare?: boolean;
}

export function Field({ label, htmlFor, children, className, bare = false }: FieldProps) {
  const caption = <Label htmlFor={htmlFor}>{label}</Label>;
  if (bare) {
    return (
      <>
        {caption}
        {children}
      </>
    );
  }
  return (
    <div data-slot="field" className={mergeClasses("flex flex-col gap-1", className)}>
      {caption}
      {children}
    </div>
  );
}

/** A quiet line of explanation under a control. */
export function FieldHint({ className, ...props }: ComponentProps<"p">) {
  return (
    <p
      data-slot="field-hint"
      className={mergeClasses("text-xs text-muted-foreground", className)}
      {...props}
    />
  );
}

export type FieldErrorProps = Omit<ComponentProps<"p">, "children" | "role"> & {
  /** Nothing is drawn while there is no message. */
  message: string | null;
  /** Read out as soon as it appears; an error that a person looks for anyway is not. */
  alert?: boolean;
};

/** The error line of a field or a form. */
export function FieldError({ message, alert = true, className, ...props }: FieldErrorProps) {
  if (!message) return null;
  return (
    <p
      data-slot="field-error"
      role={alert ? "alert" : undefined}
      className={mergeClasses("text-sm text-destructive", className)}
      {...props}
    >
      {message}
    </p>
  );
}
