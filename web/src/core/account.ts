// Typed commands of accounts, sub-portfolios and yearly limits, and of the account form: the
// limit inputs it shows and what it sends on saving.
import { runCommand } from "./run";

export const ACCOUNT_TYPES = Object.freeze([
  "IKE",
  "IKZE",
  "OKI",
  "REGULAR",
  "CASH",
  "LIABILITY",
] as const);

export type AccountType = (typeof ACCOUNT_TYPES)[number];

/** An account row as the core lists it. */
export interface Account {
  id: string;
  name: string;
  institution: string;
  type: AccountType;
  currency: string;
  subPortfolioId: string | null;
  /** 1 or 0. */
  ikzeBusiness: number;
  /** Normalised decimal text in PLN, or null. */
  okiLimit: string | null;
  createdAt: number;
  updatedAt: number;
}

/** What the account form sends; the update form may leave any field out. */
export interface AccountValues {
  name?: string;
  institution?: string;
  type?: string;
  currency?: string;
  subPortfolioId?: string | null;
  ikzeBusiness?: boolean;
  okiLimit?: string | null;
}

export type RetirementLimitKind = "IKE" | "IKZE" | "IKZE_BUSINESS";

/** A yearly limit typed with an account: the amount as the person typed it. */
export interface RetirementLimitInput {
  kind: string;
  amount: string;
}

export interface RetirementLimitRow {
  kind: RetirementLimitKind;
  amount: string;
  year: number;
}

export interface SubPortfolio {
  id: string;
  name: string;
  color: string | null;
  description: string | null;
  benchmarkTicker: string | null;
  createdAt: number;
  updatedAt: number;
}

export interface SubPortfolioValues {
  name?: string;
  color?: string | null;
  description?: string | null;
}

export type FormSchema = "full" | "update";

/** A form check: on failure the first message overall and the first message per field. */
export interface FormCheck<T> {
  ok: boolean;
  error: string | null;
  fieldErrors: Record<string, string>;
  data: T;
  limits: { kind: string; amount: string }[];
}

export function listAccounts(): Account[] {
  return runCommand("accounts.list");
}

export function validateAccountForm(
  schema: FormSchema,
  values: AccountValues,
  limits: RetirementLimitInput[] | null = null,
): FormCheck<AccountValues> {
  return runCommand("accounts.validate", { schema, values, limits });
}

/**
 * Checks and inserts an account, with its yearly limits for the year of `today`, in one
 * transaction. Throws ValidationError with the messages per field.
 */
export function createAccount(
  values: AccountValues,
  limits: RetirementLimitInput[] | null,
  now: number,
  today: string,
): { id: string; data: AccountValues } {
  return runCommand("accounts.create", { values, limits, now, today });
}

/** Changes the fields given; the others keep their stored values. Throws ValidationError. */
export function updateAccount(
  id: string,
  values: AccountValues,
  limits: RetirementLimitInput[] | null,
  now: number,
  today: string,
): { id: string } {
  return runCommand("accounts.update", { id, values, limits, now, today });
}

export function updateAccountSubPortfolio(
  id: string,
  subPortfolioId: string | null,
  now: number,
): { id: string } {
  return runCommand("accounts.updateSubPortfolio", { id, subPortfolioId, now });
}

/** Deletes an account and its rebalancing availability. Throws RefusedError for the general account or one with transactions. */
export function deleteAccount(id: string): { deleted: boolean } {
  return runCommand("accounts.delete", { id });
}

/** Deletes every account. Throws RefusedError while any of them has transactions. */
export function clearAllAccounts(): void {
  runCommand("accounts.clearAll");
}

export function listSubPortfolios(): SubPortfolio[] {
  return runCommand("subPortfolios.list");
}

export function validateSubPortfolioForm(
  schema: FormSchema,
  values: SubPortfolioValues,
): FormCheck<SubPortfolioValues> {
  return runCommand("subPortfolios.validate", { schema, values });
}

/** Throws ValidationError with the messages per field. */
export function createSubPortfolio(values: SubPortfolioValues, now: number): { id: string } {
  return runCommand("subPortfolios.create", { values, now });
}

export function updateSubPortfolio(
  id: string,
  values: SubPortfolioValues,
  now: number,
): { id: string } {
  return runCommand("subPortfolios.update", { id, values, now });
}

/** Deletes the sub-portfolio; assets, accounts and transactions that named it keep none. */
export function deleteSubPortfolio(id: string): { id: string } {
  return runCommand("subPortfolios.delete", { id });
}

export function clearAllSubPortfolios(): void {
  runCommand("subPortfolios.clearAll");
}

/** The usable stored yearly limits. */
export function readRetirementLimits(): RetirementLimitRow[] {
  return runCommand("limits.read");
}

/** Checks the typed amount and stores it for the kind and year. Throws ValidationError. */
export function upsertRetirementLimit(
  kind: string,
  amount: string,
  year: number,
  now: number,
): RetirementLimitRow {
  return runCommand("limits.upsert", { kind, amount, year, now });
}

/**
 * The account's cash on a calendar date, in its currency. Throws NotFoundError for an unknown
 * account and CurrencyMismatchError for a cash movement in another currency.
 */
export function accountCashBalance(
  accountId: string,
  date: string,
): { amount: string; currency: string } {
  return runCommand("cash.accountBalance", { accountId, date });
}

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
  return runCommand("accounts.limitFields", { type, stored, today });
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
  return runCommand("accounts.formSubmission", { form, stored, today });
}

declare module "./run" {
  interface Commands {
    "accounts.list": { args: null; result: Account[] };
    "accounts.validate": {
      args: { schema: FormSchema; values: AccountValues; limits: RetirementLimitInput[] | null };
      result: FormCheck<AccountValues>;
    };
    "accounts.create": {
      args: {
        values: AccountValues;
        limits: RetirementLimitInput[] | null;
        now: number;
        today: string;
      };
      result: {
        id: string;
        data: AccountValues;
      };
    };
    "accounts.update": {
      args: {
        id: string;
        values: AccountValues;
        limits: RetirementLimitInput[] | null;
        now: number;
        today: string;
      };
      result: { id: string };
    };
    "accounts.updateSubPortfolio": {
      args: { id: string; subPortfolioId: string | null; now: number };
      result: {
        id: string;
      };
    };
    "accounts.delete": { args: { id: string }; result: { deleted: boolean } };
    "accounts.clearAll": { args: null; result: unknown };
    "subPortfolios.list": { args: null; result: SubPortfolio[] };
    "subPortfolios.validate": {
      args: { schema: FormSchema; values: SubPortfolioValues };
      result: FormCheck<SubPortfolioValues>;
    };
    "subPortfolios.create": {
      args: { values: SubPortfolioValues; now: number };
      result: { id: string };
    };
    "subPortfolios.update": {
      args: { id: string; values: SubPortfolioValues; now: number };
      result: { id: string };
    };
    "subPortfolios.delete": { args: { id: string }; result: { id: string } };
    "subPortfolios.clearAll": { args: null; result: unknown };
    "limits.read": { args: null; result: RetirementLimitRow[] };
    "limits.upsert": {
      args: { kind: string; amount: string; year: number; now: number };
      result: RetirementLimitRow;
    };
    "cash.accountBalance": {
      args: { accountId: string; date: string };
      result: {
        amount: string;
        currency: string;
      };
    };
    "accounts.limitFields": {
      args: { type: string; stored: RetirementLimitRow[]; today: string };
      result: {
        year: number;
        fields: AccountLimitField[];
      };
    };
    "accounts.formSubmission": {
      args: { form: AccountFormInput; stored: RetirementLimitRow[]; today: string };
      result: {
        values: AccountValues;
        limits: RetirementLimitInput[];
      };
    };
  }
}
