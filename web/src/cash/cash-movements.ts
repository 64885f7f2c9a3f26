// Deposits and withdrawals through the one write path; the core checks, guards and writes.
import type { CashMovementType, CashMovementValues } from "../core";
import { mutateDatabase } from "../lib/db";

export function insertCashMovement(
  type: CashMovementType,
  values: CashMovementValues,
): Promise<{ id: string; amount: string; currency: string }> {
  return mutateDatabase((db) => db.insertCashMovement(type, values, Date.now()));
}

export function updateCashMovement(id: string, values: CashMovementValues): Promise<void> {
  return mutateDatabase((db) => db.rewriteCashMovement(id, values, Date.now()));
}

export function deleteCashMovement(id: string): Promise<void> {
  return mutateDatabase((db) => db.removeCashMovement(id));
}
