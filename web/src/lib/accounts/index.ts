// Accounts and sub-portfolios for the screens: the data hooks, the selected sub-portfolio and
// the forms' sub-portfolio select.
export { type OperationResult } from "./operation-result";
export { useAccounts, type UseAccounts } from "./use-accounts";
export { useSubPortfolios, type UseSubPortfolios } from "./use-sub-portfolios";
export { SubPortfolioSelect, type SubPortfolioSelectProps } from "./SubPortfolioSelect";
export {
  PORTFOLIO_PARAM,
  usePortfolioSelection,
  type PortfolioSelection,
} from "./use-portfolio-selection";
