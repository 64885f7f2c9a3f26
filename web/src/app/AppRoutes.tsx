// The route table: which page each path shows, every one inside the application shell.
import type { ComponentType } from "react";
import { Navigate, Outlet, Route, Routes } from "react-router";
import { DividendsPage } from "../dividends/DividendsPage";
import {
  CashLedgerPage,
  DashboardPage,
  DebugPage,
  NetworkLogPage,
  PortfolioPage,
  PriceStatusPage,
} from "./pages";
import { RebalancingPage } from "../rebalancing/RebalancingPage";
import { SETTINGS_SECTIONS } from "../settings/sections";
import { SettingsPage, SettingsSectionPage } from "../settings/SettingsPages";
import { AppShell } from "./AppShell";

export interface AppRoute {
  path: string;
  page: ComponentType;
}

function sectionPage(slug: string): ComponentType {
  const Page = () => <SettingsSectionPage slug={slug} />;
  Page.displayName = `SettingsSectionPage(${slug})`;
  return Page;
}

function SettingsFallback() {
  return <Navigate to="/settings" replace />;
}

/** Every page route; the router ranks by specificity, so the order does not matter. */
export const APP_ROUTES: readonly AppRoute[] = Object.freeze([
  { path: "/", page: DashboardPage },
  { path: "/portfolio", page: PortfolioPage },
  { path: "/portfolio/gotowka", page: CashLedgerPage },
  { path: "/rebalancing", page: RebalancingPage },
  { path: "/dividends", page: DividendsPage },
  { path: "/debug", page: DebugPage },
  { path: "/settings", page: SettingsPage },
  ...SETTINGS_SECTIONS.map((section) => ({
    path: `/settings/${section.slug}`,
    page: sectionPage(section.slug),
  })),
  { path: "/settings/network-log", page: NetworkLogPage },
  { path: "/settings/ceny/stan", page: PriceStatusPage },
  // Any other path below /settings/ goes back to the index without a history entry.
  { path: "/settings/*", page: SettingsFallback },
]);

function ShellLayout() {
  return (
    <AppShell>
      <Outlet />
    </AppShell>
  );
}

export function AppRoutes() {
  return (
    <Routes>
      <Route element={<ShellLayout />}>
        {APP_ROUTES.map(({ path, page: Page }) => (
          <Route key={path} path={path} element={<Page />} />
        ))}
        {/* A path that matches nothing keeps the shell with an empty content area. */}
        <Route path="*" element={null} />
      </Route>
    </Routes>
  );
}
