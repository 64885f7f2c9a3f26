// The Polish plural rule for counted nouns.

export type PolishPluralForm = "one" | "few" | "many";

/**
 * "one" for 1, "few" for numbers ending in 2, 3 or 4 except those ending in 12, 13 or 14, and
 * "many" for every other number.
 */
export function polishPluralForm(count: number): PolishPluralForm {
  if (count === 1) return "one";
  const lastTwo = Math.abs(count) % 100;
  const last = lastTwo % 10;
  if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14)) return "few";
  return "many";
}

/** The word for `count` among the three forms. */
export function polishPlural(count: number, one: string, few: string, many: string): string {
  const form = polishPluralForm(count);
  return form === "one" ? one : form === "few" ? few : many;
}
