// The NBP T-1 rate of each foreign transaction: one look-up per currency and local day, and a
// newer list abandons the running one.
import { useEffect, useState } from "react";
import type { HistoryRow } from "../core";
import { localDateString } from "../lib/db";
import { nbpRatePreviousDay } from "../market/rates";

export type TaxFxRate = { rate: string; date: string } | "missing";

export function useTaxFxRates(rows: HistoryRow[]): Map<string, TaxFxRate> {
  const [rates, setRates] = useState<Map<string, TaxFxRate>>(() => new Map());

  useEffect(() => {
    let abandoned = false;
    const keyOf = (row: HistoryRow) => `${row.currency}:${localDateString(new Date(row.date))}`;
    const foreign = rows.filter((r) => r.currency !== "PLN");
    const keys = [...new Map(foreign.map((r) => [keyOf(r), r])).entries()];
    void (async () => {
      const byKey = new Map<string, TaxFxRate>();
      for (const [key, row] of keys) {
        if (abandoned) return;
        const currency = row.currency;
        const day = localDateString(new Date(row.date));
        try {
          byKey.set(key, await nbpRatePreviousDay(currency, day));
        } catch (error) {
          console.error(`Tax FX lookup failed for ${key}:`, error);
          byKey.set(key, "missing");
        }
        if (abandoned) return;
        // Only rows whose key still matches take a result.
        const next = new Map<string, TaxFxRate>();
        for (const row of foreign) {
          const found = byKey.get(keyOf(row));
          if (found) next.set(row.id, found);
        }
        setRates(next);
      }
    })();
    return () => {
      abandoned = true;
    };
  }, [rows]);

  return rates;
}
