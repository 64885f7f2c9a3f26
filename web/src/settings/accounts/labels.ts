// Texts of the accounts section that depend on a count or a type.
import type { BadgeProps } from "../../ui";
import { polishPlural } from "../../lib/format/plural";

/** "1 konto w portfelu", "2 konta w portfelu", "5 kont w portfelu". */
export function accountCountLabel(count: number): string {
  return `${count} ${polishPlural(count, "konto", "konta", "kont")} w portfelu`;
}

export const ACCOUNT_TYPES = ["IKE", "IKZE", "OKI", "REGULAR", "CASH", "LIABILITY"] as const;

export function accountTypeBadgeVariant(type: string): NonNullable<BadgeProps["variant"]> {
  switch (type) {
    case "IKE":
    case "OKI":
      return "default";
    case "IKZE":
      return "secondary";
    case "LIABILITY":
      return "destructive";
    default:
      return "outline";
  }
}

/** The label of a yearly limit input for the year `year`. */
export function limitInputLabel(kind: string, year: number): string {
  switch (kind) {
    case "IKE":
      return `Limit wpłat IKE na ${year} (zł)`;
    case "IKZE":
      return `Limit IKZE na ${year} (zł)`;
    default:
      return `Limit IKZE — działalność gospodarcza na ${year} (zł)`;
  }
}

export function limitInputTestId(kind: string): string {
  return kind === "IKE"
    ? "limit-ike-input"
    : kind === "IKZE"
      ? "limit-ikze-input"
      : "limit-ikze-business-input";
}
