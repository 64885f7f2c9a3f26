// The result record of a data operation, and the running of a write that turns its failure into one.
import { CoreError, fieldErrorsOf } from "../../core";

/** What every data operation returns; operations never throw. */
export interface OperationResult<T = void> {
  success: boolean;
  error?: string;
  fieldErrors?: Record<string, string>;
  data?: T;
}

/** The list state an operation refreshes and whose error it sets. */
export interface OperationTarget {
  reload: () => Promise<void>;
  setError: (error: string | null) => void;
}

/**
 * Runs a write, then reloads the list. A failure comes back with the error's message (or the
 * fallback when it has none) and any messages per field, and sets the hook's error; a refusal of
 * the core (the general account, an account with transactions) comes back without setting it.
 */
export async function runOperation<T = void>(
  target: OperationTarget,
  write: () => Promise<T>,
  fallback: string,
): Promise<OperationResult<T>> {
  let data: T;
  try {
    data = await write();
  } catch (caught) {
    const error = caught instanceof Error && caught.message ? caught.message : fallback;
    if (!(caught instanceof CoreError && caught.name === "RefusedError")) target.setError(error);
    const fieldErrors = fieldErrorsOf(caught);
    return fieldErrors ? { success: false, error, fieldErrors } : { success: false, error };
  }
  await target.reload();
  return data === undefined ? { success: true } : { success: true, data };
}
