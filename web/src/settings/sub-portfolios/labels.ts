// Texts and the colour swatch rule of the sub-portfolios section.
import { polishPlural } from "../../lib/format/plural";

/** "1 sub-portfel zdefiniowane", "2 sub-portfele zdefiniowane", "5 sub-portfeli zdefiniowane". */
export function subPortfolioCountLabel(count: number): string {
  return `${count} ${polishPlural(count, "sub-portfel", "sub-portfele", "sub-portfeli")} zdefiniowane`;
}

/** Whether the typed colour can be shown as a swatch: "#" and six hex digits, either case. */
export function isSwatchColor(text: string): boolean {
  return /^#[0-9a-fA-F]{6}$/.test(text);
}
