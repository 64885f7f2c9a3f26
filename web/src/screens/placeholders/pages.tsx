// The application's pages whose screens are not built yet, each under its own name.
import { UI_TEXTS } from "../../app/texts";
import { PlaceholderPage } from "./PlaceholderPage";

export function DashboardPage() {
  return <PlaceholderPage title="Dashboard" testId="dashboard-page" />;
}

export function PortfolioPage() {
  return <PlaceholderPage title="Portfel" testId="portfolio-page" />;
}

export function CashLedgerPage() {
  return <PlaceholderPage title="Gotówka" testId="cash-ledger-page" />;
}

export function RebalancingPage() {
  return <PlaceholderPage title="Rebalansowanie" testId="rebalancing-page" />;
}

export function DividendsPage() {
  return <PlaceholderPage title={UI_TEXTS.PL.DIVIDENDS.TITLE} testId="dividends-page" />;
}

export { NetworkLogPage } from "../../network/NetworkLogPage";
export { DebugPage } from "../../settings/DebugPage";

export function PriceStatusPage() {
  return <PlaceholderPage title="Stan cen" testId="price-status-page" />;
}
