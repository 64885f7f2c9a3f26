// Accounts and sub-portfolios for the screens: the data hooks and the selected sub-portfolio.
export { type OperationResult } from "./operation-result";
export { useAccounts, type UseAccounts } from "./use-accounts";
export { useSubPortfolios, type UseSubPortfolios } from "./use-sub-portfolios";
export {
  PORTFOLIO_PARAM,
  usePortfolioSelection,
  type PortfolioSelection,
} from "./use-portfolio-selection";
