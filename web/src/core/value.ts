// Values as they cross the seam: money as decimal text with its currency, typed numbers read by the core.
import { runCommand } from "./run";

/**
 * A typed number as the core reads it in every locale: plain decimal text, or null when the
 * text is none ("20 000,50" and "20000.50" give "20000.5"; "20,000.50" is ambiguous: null).
 */
export function readTypedNumber(text: string): string | null {
  return runCommand("value.readTypedNumber", { text });
}

/** An amount as the core writes it: decimal text and a currency code. */
export interface MoneyAmount {
  amount: string;
  currency: string;
}

declare module "./run" {
  interface Commands {
    "value.readTypedNumber": { args: { text: string }; result: string | null };
  }
}
