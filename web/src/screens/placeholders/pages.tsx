// The application's pages whose screens are not built yet, each under its own name.
import {
  PortfolioPage as PortfolioScreen,
  type PortfolioSlots,
} from "../../portfolio/PortfolioPage";
import { QuickAddForm } from "../../quickadd/QuickAddForm";

export { DashboardPage } from "../../dashboard/DashboardPage";

// The forms the portfolio page hosts; "Error:" is the log line the page's form errors get.
const PORTFOLIO_SLOTS: PortfolioSlots = {
  quickAdd: ({ onSuccess }) => (
    <QuickAddForm onSuccess={onSuccess} onError={(message) => console.error("Error:", message)} />
  ),
};

export function PortfolioPage() {
  return <PortfolioScreen slots={PORTFOLIO_SLOTS} />;
}

export { CashLedgerPage } from "../../cash/CashLedgerPage";

export { NetworkLogPage } from "../../network/NetworkLogPage";
export { DebugPage } from "../../settings/DebugPage";

export { PriceStatusPage } from "../../market/PriceStatusPage";
