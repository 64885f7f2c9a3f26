// The first screen ("/"): the net worth of the whole portfolio or of one sub-portfolio, the price
// status with a manual refresh, the start guide, the returns with the benchmark and the money put
// in, the IKE/IKZE limits and the way to the structure.
import { RefreshCw, X } from "lucide-react";
import { useState } from "react";
import { Link, useNavigate } from "react-router";
import { UI_TEXTS } from "../lib/texts";
import type { ReturnsPeriod } from "../core";
import { NextStepsCard, StartGuideCard } from "../guide/GuideCards";
import { useStartGuide, type UseStartGuide } from "../guide/start-guide";
import { useAccounts } from "../lib/accounts";
import { usePortfolioSelection } from "../lib/accounts/use-portfolio-selection";
import { useNetWorth } from "../networth";
import { RetirementLimitsCard } from "../limits/RetirementLimitsCard";
import { useRetirementLimits } from "../limits/use-retirement-limits";
import { usePriceRefresh, usePriceStatus } from "../market/price-status";
import { formatCountdown, formatDayTime, PRICE_STATUS_PATH } from "../market/price-status-texts";
import { hasCashRateWarning, isZeroAmount, visibleCashRows } from "../portfolio/helpers";
import { usePerformanceData } from "../performance";
import { PortfolioPills } from "../portfolio/PortfolioPills";
import { useDisplaySettings } from "../lib/settings/display-settings";
import { AddPriceSourceDialog } from "../settings/price-sources";
import { BaseCard, Button, mergeClasses, Skeleton } from "../ui";
import { BenchmarkCard, BenchmarkPicker } from "./BenchmarkCard";
import { ContributionsCard } from "./ContributionsCard";
import { ADD_ASSET_URL, refreshOutcomeText, structureUrl } from "./links";
import { NetWorthCard } from "./NetWorthCard";
import { ReturnsCard } from "./ReturnsCard";

const T = UI_TEXTS.PL.DASHBOARD;
const EMPTY_SUB_PORTFOLIO = "Ten portfel jest pusty";

function GuideCard({
  guide,
  onConnectSource,
}: {
  guide: UseStartGuide;
  onConnectSource: () => void;
}) {
  const navigate = useNavigate();
  const { decision, hide, skipSource } = guide;
  const onHide = () => {
    hide().catch((error: unknown) => console.error("[GUIDE] Hiding failed:", error));
  };
  if (decision.card === "start") {
    return (
      <StartGuideCard
        sourceDone={decision.items.sourceDone}
        sourceSkipped={decision.items.sourceSkipped}
        onConnectSource={onConnectSource}
        onSkipSource={() => {
          skipSource().catch((error: unknown) =>
            console.error("[GUIDE] Saving the skip failed:", error),
          );
        }}
        onAddAsset={() => void navigate(ADD_ASSET_URL)}
        onHide={onHide}
      />
    );
  }
  if (decision.card === "next") return <NextStepsCard items={decision.items} onHide={onHide} />;
  return null;
}

function LimitsCard() {
  const limits = useRetirementLimits();
  const { accounts } = useAccounts();
  return (
    <RetirementLimitsCard
      statuses={limits.statuses}
      accounts={accounts}
      loading={limits.loading}
      loadError={limits.loadError}
    />
  );
}

export function DashboardPage() {
  const selection = usePortfolioSelection();
  const { selectedId, subPortfolios } = selection;
  const netWorth = useNetWorth(selectedId);
  const priceStatus = usePriceStatus({ countdown: true });
  const refresh = usePriceRefresh(netWorth.refresh);
  const guide = useStartGuide();
  const { decision } = guide;
  const [sourceDialogOpen, setSourceDialogOpen] = useState(false);
  const [period, setPeriod] = useState<ReturnsPeriod>("ALL");
  const performance = usePerformanceData(selectedId, period);
  const [display] = useDisplaySettings();

  const pills = (
    <PortfolioPills
      subPortfolios={subPortfolios}
      selectedId={selectedId}
      onSelect={selection.select}
      busy={selection.isPending || netWorth.loading}
    />
  );
  const guideCard = <GuideCard guide={guide} onConnectSource={() => setSourceDialogOpen(true)} />;
  const sourceDialog = sourceDialogOpen && (
    <AddPriceSourceDialog onClose={() => setSourceDialogOpen(false)} />
  );
  const chosen = subPortfolios.find((item) => item.id === selectedId) ?? null;
  const { breakdown } = netWorth;

  if ((netWorth.loading && !breakdown) || (selection.loading && !selection.isPending)) {
    return (
      <div data-testid="dashboard-page" className="space-y-4">
        <div className="pointer-events-none opacity-60" inert>
          {pills}
        </div>
        <Skeleton data-testid="net-worth-skeleton" className="h-32 w-full" />
        <Skeleton data-testid="returns-skeleton" className="h-48 w-full" />
        <Skeleton data-testid="limits-skeleton" className="h-24 w-full" />
      </div>
    );
  }

  if (netWorth.error && !breakdown) {
    return (
      <div data-testid="dashboard-page" className="space-y-4">
        {pills}
        <BaseCard title={T.ERROR_TITLE} data-testid="dashboard-error">
          <p className="text-sm text-red-600">{netWorth.error}</p>
          <Button className="mt-3" onClick={() => void netWorth.refresh()}>
            {T.RETRY}
          </Button>
        </BaseCard>
      </div>
    );
  }

  const empty =
    isZeroAmount(netWorth.totalNetWorth.amount) &&
    isZeroAmount(netWorth.totalAssets.amount) &&
    isZeroAmount(netWorth.totalLiabilities.amount);
  if (empty) {
    return (
      <div data-testid="dashboard-page" className="space-y-4">
        {pills}
        {sourceDialog}
        {!chosen && decision.card === "start" ? (
          guideCard
        ) : (
          <>
            <BaseCard
              title={chosen ? EMPTY_SUB_PORTFOLIO : T.EMPTY_STATE}
              data-testid="dashboard-empty"
            >
              <Button asChild>
                <Link to={ADD_ASSET_URL}>{T.ADD_ASSET_BTN}</Link>
              </Button>
            </BaseCard>
            {guideCard}
          </>
        )}
        <LimitsCard />
      </div>
    );
  }

  const cashRows = breakdown ? visibleCashRows(breakdown.cashBreakdown) : [];
  const { summary } = priceStatus;
  const waiting = refresh.remainingMs > 0;
  return (
    <div
      data-testid="dashboard-page"
      className={mergeClasses("space-y-4", selection.isPending && "pointer-events-none opacity-60")}
      inert={selection.isPending}
    >
      <div className="flex flex-wrap items-center justify-between gap-2">
        {pills}
        <div className="ml-auto flex items-center gap-2 text-sm text-muted-foreground">
          {summary.overall.kind === "problem" ? (
            <Link to={PRICE_STATUS_PATH} data-testid="dashboard-price-status" className="underline">
              {T.PRICE_PROBLEM}
            </Link>
          ) : (
            summary.overall.since !== null && (
              <Link
                to={PRICE_STATUS_PATH}
                data-testid="dashboard-price-status"
                className="underline"
              >
                {T.PRICES_FROM} {formatDayTime(summary.overall.since)}
              </Link>
            )
          )}
          {waiting && (
            <span data-testid="dashboard-refresh-countdown">
              {T.REFRESH_NEXT_IN} {formatCountdown(refresh.remainingMs)}
            </span>
          )}
          <Button
            size="icon"
            variant="ghost"
            data-testid="dashboard-refresh"
            aria-label={T.REFRESH}
            title={T.REFRESH}
            disabled={waiting}
            onClick={() => void refresh.refreshPrices()}
          >
            <RefreshCw aria-hidden />
          </Button>
        </div>
      </div>
      {refresh.results && (
        <div
          data-testid="dashboard-refresh-results"
          className="flex items-start justify-between gap-2 rounded-lg border p-3 text-sm"
        >
          <ul>
            {refresh.results.map((result) => (
              <li key={result.sourceId}>{refreshOutcomeText(result)}</li>
            ))}
          </ul>
          <Button
            size="icon"
            variant="ghost"
            aria-label={T.REFRESH_DISMISS}
            onClick={refresh.dismiss}
          >
            <X aria-hidden />
          </Button>
        </div>
      )}
      <NetWorthCard
        netWorth={netWorth.totalNetWorth}
        assets={netWorth.totalAssets}
        liabilities={netWorth.totalLiabilities}
        cash={netWorth.totalCash}
        cashRateWarning={hasCashRateWarning(cashRows, netWorth.staleCurrencies)}
        portfolioName={chosen?.name ?? null}
        loading={netWorth.loading && !breakdown}
      />
      {sourceDialog}
      {guideCard}
      <ReturnsCard
        data={performance}
        period={period}
        onPeriod={setPeriod}
        subPortfolio={selectedId !== null}
        picker={<BenchmarkPicker benchmark={performance.benchmark} subPortfolioId={selectedId} />}
      >
        <BenchmarkCard data={performance} />
        {display.dashboard.contributions && performance.contributions && (
          <ContributionsCard
            contributions={performance.contributions}
            quality={performance.contributionsQuality}
            gaps={performance.contributionsGaps}
            forced={performance.contributionsForced}
            onForce={performance.forceShowContributions}
          />
        )}
      </ReturnsCard>
      <LimitsCard />
      <Link
        to={structureUrl(selectedId)}
        data-testid="dashboard-structure-link"
        className="inline-block text-sm underline"
      >
        {T.STRUCTURE_LINK}
      </Link>
    </div>
  );
}
