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

export function CashLedgerPage() {
  return <PlaceholderPage title="Gotówka" testId="cash-ledger-page" />;
}

export function DebugPage() {
  return <PlaceholderPage title="Diagnostyka" testId="debug-page" />;
}

export function NetworkLogPage() {
  return <PlaceholderPage title="Log zapytań" testId="network-log-page" />;
}

export { PriceStatusPage } from "../../market/PriceStatusPage";
