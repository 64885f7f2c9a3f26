// Purchase funding on the page: the available-cash hook and the funding control.
export { FundingSelector, type FundingSelectorProps } from "./FundingSelector";
export { useAvailableCash } from "./use-available-cash";
