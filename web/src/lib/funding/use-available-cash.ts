// The cash an account holds at a purchase's date, kept current as the data changes.
import { useEffect, useState } from "react";
import { availableCashAt, type MoneyAmount } from "../../core";
import { isDatabaseInitialized, onDataChanged } from "../db";

/**
 * The account's cash at the end of the UTC day of `date`, leaving out the purchase being edited
 * and its linked deposits; null while the account is empty, the date is not a number, the
 * database is not open or the lookup failed (logged, never thrown to the screen).
 */
export function useAvailableCash(
  accountId: string,
  date: number,
  excludedPurchaseId?: string | null,
): MoneyAmount | null {
  const [cash, setCash] = useState<MoneyAmount | null>(null);

  useEffect(() => {
    const read = () => {
      if (!accountId || Number.isNaN(date) || !isDatabaseInitialized()) {
        setCash(null);
        return;
      }
      try {
        setCash(availableCashAt(accountId, date, excludedPurchaseId ?? null));
      } catch (error) {
        console.error("Available cash lookup failed:", error);
        setCash(null);
      }
    };
    read();
    return onDataChanged(read);
  }, [accountId, date, excludedPurchaseId]);

  return cash;
}
