// The application's pages whose screens are not built yet, each under its own name.
import { PlaceholderPage } from "./PlaceholderPage";

export { DashboardPage } from "../../dashboard/DashboardPage";

export { PortfolioPage } from "../../portfolio/PortfolioPage";

export function CashLedgerPage() {
  return <PlaceholderPage title="Gotówka" testId="cash-ledger-page" />;
}

export { NetworkLogPage } from "../../network/NetworkLogPage";
export { DebugPage } from "../../settings/DebugPage";

export { PriceStatusPage } from "../../market/PriceStatusPage";
