// The application's pages under their route names, and the forms the portfolio page hosts.
import { AssetHubDialog } from "../assethub/AssetHubDialog";
import { CashForm } from "../cash";
import { PortfolioPage as PortfolioScreen, type PortfolioSlots } from "../portfolio/PortfolioPage";
import { QuickAddForm } from "../quickadd/QuickAddForm";

export { CashLedgerPage } from "../cash/CashLedgerPage";
export { DashboardPage } from "../dashboard/DashboardPage";
export { PriceStatusPage } from "../market/PriceStatusPage";
export { NetworkLogPage } from "../network/NetworkLogPage";
export { DebugPage } from "../settings/DebugPage";

// "Error:" is the log line the portfolio page's form errors get.
const PORTFOLIO_SLOTS: PortfolioSlots = {
  quickAdd: ({ onSuccess }) => (
    <QuickAddForm onSuccess={onSuccess} onError={(message) => console.error("Error:", message)} />
  ),
  cashForm: ({ type, onSuccess, onErrors }) => (
    <CashForm
      type={type}
      onSuccess={(message) => {
        onErrors([]);
        onSuccess(message);
      }}
      onError={(message) => {
        console.error("Error:", message);
        onErrors([message]);
      }}
    />
  ),
  assetHub: ({ assetId, onClose, onSuccess }) => (
    <AssetHubDialog
      assetId={assetId}
      open
      onOpenChange={(open) => {
        if (!open) onClose();
      }}
      onSuccess={onSuccess}
    />
  ),
};

export function PortfolioPage() {
  return <PortfolioScreen slots={PORTFOLIO_SLOTS} />;
}
