// The sub-portfolio choice of the forms: an empty choice first, then each sub-portfolio by name.
import type { ReactNode } from "react";
import type { SubPortfolio } from "../../core";
import { Select, type SelectProps } from "../../ui";

export interface SubPortfolioSelectProps extends Omit<
  SelectProps,
  "value" | "onChange" | "children"
> {
  subPortfolios: readonly SubPortfolio[];
  /** The chosen id; "" is the empty choice. */
  value: string;
  onValueChange: (id: string) => void;
  /** The text of the empty choice. */
  emptyLabel: string;
  /** Further choices, placed between the empty one and the sub-portfolios. */
  children?: ReactNode;
}

export function SubPortfolioSelect({
  subPortfolios,
  value,
  onValueChange,
  emptyLabel,
  children,
  ...props
}: SubPortfolioSelectProps) {
  return (
    <Select {...props} value={value} onChange={(event) => onValueChange(event.target.value)}>
      <option value="">{emptyLabel}</option>
      {children}
      {subPortfolios.map((subPortfolio) => (
        <option key={subPortfolio.id} value={subPortfolio.id}>
          {subPortfolio.name}
        </option>
      ))}
    </Select>
  );
}
