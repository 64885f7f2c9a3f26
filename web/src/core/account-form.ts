// Typed commands of the account form: the limit inputs it shows and what it sends on saving.
import {
  runCommand,
  type AccountValues,
  type RetirementLimitInput,
  type RetirementLimitRow,
} from "./index";

/** One limit input: the stored amount of the form's year as shown (decimal comma), or a stored limit of another year. */
export interface AccountLimitField {
  kind: RetirementLimitInput["kind"];
  current: string | null;
  other: { year: number; amount: string } | null;
}

/** The limit inputs of an account type for the year of `today`, over the stored limits. */
export function accountLimitFields(
  type: string,
  stored: RetirementLimitRow[],
  today: string,
): { year: number; fields: AccountLimitField[] } {
  return runCommand("accounts.limitFields", { type, stored, today }) as {
    year: number;
    fields: AccountLimitField[];
  };
}

/** The account form as typed; `limits` holds the text of each limit input the person touched. */
export interface AccountFormInput {
  name: string;
  institution: string;
  type: string;
  currency: string;
  ikzeBusiness: boolean;
  okiLimit: string;
  limits: Record<string, string>;
}

/**
 * What saving the form sends: the values (the OKI limit only for an OKI account) and the new or
 * changed limits of the type's kinds.
 */
export function accountFormSubmission(
  form: AccountFormInput,
  stored: RetirementLimitRow[],
  today: string,
): { values: AccountValues; limits: RetirementLimitInput[] } {
  return runCommand("accounts.formSubmission", { form, stored, today }) as {
    values: AccountValues;
    limits: RetirementLimitInput[];
  };
}
