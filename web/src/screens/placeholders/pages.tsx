// The application's pages whose screens are not built yet, each under its own name.
import { DashboardCards } from "./DashboardCards";
import { PlaceholderPage } from "./PlaceholderPage";

export function DashboardPage() {
  return (
    <>
      <PlaceholderPage title="Dashboard" testId="dashboard-page" />
      <DashboardCards />
    </>
  );
}

export function PortfolioPage() {
  return <PlaceholderPage title="Portfel" testId="portfolio-page" />;
}

export { CashLedgerPage } from "../../cash/CashLedgerPage";

export { NetworkLogPage } from "../../network/NetworkLogPage";
export { DebugPage } from "../../settings/DebugPage";

export { PriceStatusPage } from "../../market/PriceStatusPage";
