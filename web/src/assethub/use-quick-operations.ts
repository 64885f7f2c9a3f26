// What the quick operations hold: the open operation with its form, the transfer's choices, the
// shortfall found for the entry as it was, and the busy flags and error of the writes.
import { useReducer } from "react";
import type { MoneyAmount } from "../core";

export type Operation = "BUY" | "SELL" | "ADJUSTMENT" | "DIVIDEND" | "TRANSFER";

export interface OpForm {
  direction: "increase" | "decrease";
  date: string;
  quantity: string;
  price: string;
  accountId: string;
  subPortfolioId: string;
  external: boolean;
  toCash: boolean;
  cashAccountId: string;
}

export interface TransferChoice {
  source: string;
  target: string;
  quantity: string;
}

export interface OperationStatus {
  shortfall: MoneyAmount | null;
  error: string | null;
  busy: boolean;
  moving: boolean;
}

export interface QuickOperationsState extends OperationStatus {
  operation: Operation | null;
  form: OpForm | null;
  transfer: TransferChoice;
}

export type QuickOperationsAction =
  /** A new operation with its first values; a transfer starts with nothing chosen. */
  | { type: "open"; operation: Operation; form: OpForm }
  /** A change of the entry, which drops a shortfall found for the previous one. */
  | { type: "change"; changes: Partial<OpForm> }
  /** A proposed price filled in while the form is open. */
  | { type: "propose"; price: string }
  | { type: "close" }
  | { type: "status"; changes: Partial<OperationStatus> }
  | { type: "transfer"; changes: Partial<TransferChoice> };

export type QuickOperationsDispatch = (action: QuickOperationsAction) => void;

const NO_TRANSFER: TransferChoice = { source: "", target: "", quantity: "" };

const CLOSED: QuickOperationsState = {
  operation: null,
  form: null,
  transfer: NO_TRANSFER,
  shortfall: null,
  error: null,
  busy: false,
  moving: false,
};

function reduce(state: QuickOperationsState, action: QuickOperationsAction): QuickOperationsState {
  switch (action.type) {
    case "open":
      return {
        ...state,
        operation: action.operation,
        form: action.form,
        shortfall: null,
        error: null,
        transfer: action.operation === "TRANSFER" ? NO_TRANSFER : state.transfer,
      };
    case "change":
      return {
        ...state,
        form: state.form ? { ...state.form, ...action.changes } : null,
        shortfall: null,
      };
    case "propose":
      return state.form ? { ...state, form: { ...state.form, price: action.price } } : state;
    case "close":
      return { ...state, operation: null, form: null, error: null, shortfall: null };
    case "status":
      return { ...state, ...action.changes };
    case "transfer":
      return { ...state, transfer: { ...state.transfer, ...action.changes } };
  }
}

export function useQuickOperations() {
  return useReducer(reduce, CLOSED);
}
