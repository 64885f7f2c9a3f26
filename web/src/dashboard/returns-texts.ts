// Texts and number forms of the returns screens: percentage points, days and months, the missing
// and hidden-price messages and the gap lines.
import { fillText, UI_TEXTS } from "../lib/texts";
import type { PriceGap, ReturnsMissingReason } from "../core";

const R = UI_TEXTS.PL.DASHBOARD.RETURNS;

const PP = new Intl.NumberFormat("pl-PL", {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  signDisplay: "exceptZero",
});

/** 0.0123 → "+1,23 pp" (no-break space). */
export function formatPp(fraction: number, digits = 2): string {
  const format =
    digits === 2
      ? PP
      : new Intl.NumberFormat("pl-PL", {
          minimumFractionDigits: digits,
          maximumFractionDigits: digits,
          signDisplay: "exceptZero",
        });
  return `${format.format(fraction * 100)}\u00a0pp`;
}

const DAY = new Intl.DateTimeFormat("pl-PL", { timeZone: "UTC" });

/** "2024-03-01" → "1.03.2024", the day computed in UTC. */
export function formatDay(date: string): string {
  const day = new Date(`${date.slice(0, 10)}T00:00:00Z`);
  return Number.isNaN(day.getTime()) ? date : DAY.format(day);
}

/** "2017-07" or "2017-07-31" → "07.2017". */
export function formatMonth(date: string): string {
  const [year, month] = date.split("-");
  return year && month ? `${month}.${year}` : date;
}

/** Sign of a fraction after rounding to 4 decimals: the colour a value gets. */
export function signAfterRounding(fraction: number): -1 | 0 | 1 {
  const rounded = Math.round(fraction * 10_000);
  return rounded > 0 ? 1 : rounded < 0 ? -1 : 0;
}

export function missingText(
  reason: ReturnsMissingReason | null,
  negativeOn: string | null,
  missingFx: string[],
): string {
  if (reason === "negative-value") {
    return fillText(R.MISSING["negative-value"], {
      date: negativeOn ? formatDay(negativeOn) : "—",
    });
  }
  if (reason === "no-fx") return fillText(R.MISSING["no-fx"], { currencies: missingFx.join(", ") });
  if (reason) return R.MISSING[reason];
  return R.NO_VALUE;
}

/** A gap is "hidden" without an age or when its price is over 35 days old. */
export function isHiddenGap(gap: PriceGap): boolean {
  return gap.maxAgeDays === null || gap.maxAgeDays > 35;
}

/** The message shown instead of figures resting on prices too old for the period. */
export function hiddenPricesMessage(gaps: PriceGap[]): string {
  const hidden = gaps.filter(isHiddenGap);
  const tickers = hidden.map((gap) => gap.ticker).join(", ");
  const ages = hidden.flatMap((gap) => (gap.maxAgeDays === null ? [] : [gap.maxAgeDays]));
  if (ages.length > 0) {
    return fillText(R.HIDDEN_STALE, { tickers, days: Math.max(...ages) });
  }
  return fillText(R.HIDDEN_NONE, { tickers });
}

export function gapLine(gap: PriceGap): string {
  if (gap.historyFrom === null || gap.maxAgeDays === null) {
    return fillText(R.GAP_LINE_NO_HISTORY, { ticker: gap.ticker });
  }
  return fillText(R.GAP_LINE, {
    ticker: gap.ticker,
    from: formatMonth(gap.historyFrom),
    days: gap.maxAgeDays,
  });
}
