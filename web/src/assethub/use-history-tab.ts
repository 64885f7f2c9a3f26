// What the transaction history holds besides its rows: the open edit, split or delete of one row,
// each with its own busy flag and error.
import { useReducer } from "react";
import { detectFundingMode, type HistoryRow, type MoneyAmount } from "../core";
import { utcDate } from "./fx";

export interface EditForm {
  row: HistoryRow;
  date: string;
  price: string;
  quantity: string;
  fee: string;
  accountId: string;
  subPortfolioId: string;
  external: boolean;
  closeDate: string | null;
}

export interface EditStatus {
  editError: string | null;
  shortfall: MoneyAmount | null;
  saving: boolean;
  fetching: boolean;
}

export interface SplitState {
  split: HistoryRow | null;
  part1: string;
  splitError: string | null;
  splitting: boolean;
}

export interface DeleteState {
  deleting: HistoryRow | null;
  deleteBusy: boolean;
  deleteError: string | null;
}

export interface HistoryTabState extends EditStatus, SplitState, DeleteState {
  edit: EditForm | null;
}

export type HistoryTabAction =
  /** The edit of a row, closing a split. */
  | { type: "openEdit"; row: HistoryRow }
  | { type: "edit"; form: EditForm | null }
  /** A change of the edited values, which drops a shortfall found for the previous ones. */
  | { type: "changeEdit"; changes: Partial<EditForm> }
  | { type: "editStatus"; changes: Partial<EditStatus> }
  /** The split of a purchase, closing an edit. */
  | { type: "openSplit"; row: HistoryRow }
  | { type: "split"; changes: Partial<SplitState> }
  | { type: "openDelete"; row: HistoryRow }
  | { type: "delete"; changes: Partial<DeleteState> };

export type HistoryTabDispatch = (action: HistoryTabAction) => void;

function editFormOf(row: HistoryRow): EditForm {
  let external = false;
  if (row.type === "BUY") {
    try {
      external = detectFundingMode(row.id) === "EXTERNAL";
    } catch {
      external = false;
    }
  }
  return {
    row,
    date: utcDate(row.date),
    price: row.type === "DIVIDEND" ? (row.netAmount ?? row.price) : row.price,
    quantity: row.quantity,
    fee: row.fee,
    accountId: row.accountId,
    subPortfolioId: row.subPortfolioId ?? "",
    external,
    closeDate: null,
  };
}

const NOTHING_OPEN: HistoryTabState = {
  edit: null,
  editError: null,
  shortfall: null,
  saving: false,
  fetching: false,
  split: null,
  part1: "",
  splitError: null,
  splitting: false,
  deleting: null,
  deleteBusy: false,
  deleteError: null,
};

function reduce(state: HistoryTabState, action: HistoryTabAction): HistoryTabState {
  switch (action.type) {
    case "openEdit":
      return {
        ...state,
        split: null,
        editError: null,
        shortfall: null,
        edit: editFormOf(action.row),
      };
    case "edit":
      return { ...state, edit: action.form };
    case "changeEdit":
      return {
        ...state,
        edit: state.edit ? { ...state.edit, ...action.changes } : null,
        shortfall: null,
      };
    case "editStatus":
      return { ...state, ...action.changes };
    case "openSplit":
      return { ...state, edit: null, splitError: null, part1: "", split: action.row };
    case "split":
      return { ...state, ...action.changes };
    case "openDelete":
      return { ...state, deleteError: null, deleting: action.row };
    case "delete":
      return { ...state, ...action.changes };
  }
}

export function useHistoryTab() {
  return useReducer(reduce, NOTHING_OPEN);
}
