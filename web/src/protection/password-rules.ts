// The password rules of the forms: a new password with its repetition, an entered password, the auto-lock choice.
import { z } from "../platform/schema";
import { AUTO_LOCK_OPTIONS } from "../lib/settings/store";

export const MIN_PASSWORD_LENGTH = 12;

// Length counts UTF-16 code units, as the string's own length does.
export const newPasswordSchema = z
  .object({
    password: z.string().min(MIN_PASSWORD_LENGTH, "Hasło musi mieć co najmniej 12 znaków"),
    repeat: z.string(),
  })
  .refine((value) => value.password === value.repeat, {
    message: "Hasła nie są takie same",
    path: ["repeat"],
  });

export const enteredPasswordSchema = z.string().min(1, "Wpisz hasło");

export const autoLockMinutesSchema = z
  .number()
  .refine((value) => AUTO_LOCK_OPTIONS.includes(value), "Nieprawidłowy czas blokady");

export const AUTO_LOCK_LABELS: Readonly<Record<number, string>> = Object.freeze({
  1: "1 minuta",
  5: "5 minut",
  15: "15 minut",
  30: "30 minut",
  60: "1 godzina",
});

export type FieldErrors = Partial<Record<string, string>>;

/** The first message per field. */
export function issuesToFieldErrors(issues: readonly z.core.$ZodIssue[]): FieldErrors {
  const errors: FieldErrors = {};
  for (const issue of issues) {
    const field = String(issue.path[0] ?? "");
    errors[field] ??= issue.message;
  }
  return errors;
}

/** Field errors of a new password and its repetition, or null when the pair is valid. */
export function checkNewPassword(password: string, repeat: string): FieldErrors | null {
  const result = newPasswordSchema.safeParse({ password, repeat });
  return result.success ? null : issuesToFieldErrors(result.error.issues);
}
