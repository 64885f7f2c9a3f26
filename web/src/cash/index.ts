// Deposits, withdrawals and the cash ledger: the form the portfolio page hosts and the ledger page.
export { CashForm, type CashFormProps } from "./CashForm";
export { CashLedgerPage } from "./CashLedgerPage";
export { deleteCashMovement, insertCashMovement, updateCashMovement } from "./cash-movements";
export { useCashLedger, type UseCashLedger } from "./use-cash-ledger";
