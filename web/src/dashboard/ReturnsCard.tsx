// The returns card: TWR and MWR of the chosen period with the data-status lamp, the quality badge
// and the notes on what the figures leave out.
import { Info } from "lucide-react";
import type { ReactNode } from "react";
import { fillText, UI_TEXTS } from "../lib/texts";
import type { DataStatus, ReturnsPeriod, ReturnsRecord } from "../core";
import { formatPercent } from "../lib/format/percent";
import type { UsePerformanceData } from "../performance";
import {
  Badge,
  BaseCard,
  Button,
  mergeClasses,
  Popover,
  PopoverContent,
  PopoverTrigger,
  Skeleton,
  TapTooltip,
} from "../ui";
import {
  formatDay,
  gapLine,
  hiddenPricesMessage,
  missingText,
  signAfterRounding,
} from "./returns-texts";

const R = UI_TEXTS.PL.DASHBOARD.RETURNS;

export const RETURNS_PERIODS: { id: ReturnsPeriod; label: string }[] = [
  { id: "YTD", label: R.PERIOD_YTD },
  { id: "1Y", label: R.PERIOD_1Y },
  { id: "3Y", label: R.PERIOD_3Y },
  { id: "ALL", label: R.PERIOD_ALL },
];

const LAMP_COLOURS = { green: "bg-green-500", yellow: "bg-amber-500", red: "bg-red-600" } as const;

export function signClass(fraction: number): string {
  const sign = signAfterRounding(fraction);
  return sign > 0 ? "text-green-600" : sign < 0 ? "text-red-600" : "";
}

/** Bonds without a valuation only: nothing to compute, and nothing is missing either. */
export function isBondsOnly(result: ReturnsRecord): boolean {
  return (
    result.excludedBonds.length > 0 &&
    result.twr === null &&
    result.mwr === null &&
    Number(result.endValue.amount) === 0 &&
    result.missingFx.length === 0
  );
}

export function DataStatusLamp({
  status,
  subPortfolio,
}: {
  status: DataStatus;
  subPortfolio: boolean;
}) {
  const title = R.LAMP[status.level];
  return (
    <Popover>
      <PopoverTrigger asChild>
        <button
          type="button"
          data-testid="data-status-lamp"
          data-status={status.level}
          aria-label={title}
          title={title}
          className="inline-flex size-5 items-center justify-center"
        >
          <span className={mergeClasses("size-2.5 rounded-full", LAMP_COLOURS[status.level])} />
        </button>
      </PopoverTrigger>
      <PopoverContent data-testid="data-status-list" className="text-sm">
        <p className="font-medium">{title}</p>
        {status.items.length === 0 ? (
          <p>{R.LAMP_ALL_GOOD}</p>
        ) : (
          <ul>
            {status.items.map((item) => (
              <li key={`${item.label}-${item.reason}`}>
                {item.label} — {R.REASONS[item.reason]}
              </li>
            ))}
          </ul>
        )}
        {subPortfolio && <p className="mt-2 text-muted-foreground">{R.PRO_FORMA}</p>}
      </PopoverContent>
    </Popover>
  );
}

/**
 * One return: the annualised figure when there is one (with the cumulative one beneath), else
 * the cumulative one; without either, `missing`. Compact, as the benchmark card shows its
 * figures, leaves out the dash and sets the figure a size smaller.
 */
export function ReturnFigure({
  testId,
  label,
  cumulative,
  annualized,
  missing,
  compact = false,
}: {
  testId: string;
  label: string;
  cumulative: string | null;
  annualized: string | null;
  missing: string;
  compact?: boolean;
}) {
  const shown = annualized ?? cumulative;
  return (
    <div data-testid={testId} className="flex-1">
      <div className="text-xs text-muted-foreground">{label}</div>
      {shown === null ? (
        compact ? (
          <div className="text-sm text-muted-foreground">{missing}</div>
        ) : (
          <>
            <div className="text-xl font-semibold">—</div>
            <div className="text-xs text-muted-foreground">{missing}</div>
          </>
        )
      ) : (
        <>
          <div
            className={mergeClasses(
              compact ? "text-lg font-semibold" : "text-xl font-semibold",
              signClass(Number(shown)),
            )}
          >
            {formatPercent(Number(shown))}
            {annualized !== null && (
              <span className="ml-1 text-xs font-normal">{R.ANNUALIZED}</span>
            )}
          </div>
          {annualized !== null && cumulative !== null && (
            <div className="text-xs text-muted-foreground">
              {R.CUMULATIVE} {formatPercent(Number(cumulative))}
            </div>
          )}
        </>
      )}
    </div>
  );
}

export interface ReturnsCardProps {
  data: UsePerformanceData;
  period: ReturnsPeriod;
  onPeriod: (period: ReturnsPeriod) => void;
  subPortfolio: boolean;
  picker: ReactNode;
  /** The benchmark and contributions cards, shown under the figures. */
  children?: ReactNode;
}

export function ReturnsCard({
  data,
  period,
  onPeriod,
  subPortfolio,
  picker,
  children,
}: ReturnsCardProps) {
  const { result, loading, error, forced } = data;
  if (!result && !loading && !error) return null;

  let body: ReactNode;
  if (!result) {
    body = loading ? (
      <Skeleton data-testid="returns-skeleton" className="h-20 w-full" />
    ) : (
      <p className="text-sm text-red-600">{R.CALC_ERROR}</p>
    );
  } else if (isBondsOnly(result)) {
    body = (
      <p data-testid="returns-bonds-only" className="text-sm">
        {R.BONDS_ONLY}
      </p>
    );
  } else if (result.quality === "hidden" && !forced) {
    const message = hiddenPricesMessage(result.priceGaps);
    body = (
      <div className="space-y-2">
        <div className="flex gap-4">
          {(["twr", "mwr"] as const).map((kind) => (
            <div key={kind} data-testid={`returns-${kind}`} className="flex-1">
              <div className="text-xs text-muted-foreground">{kind === "twr" ? R.TWR : R.MWR}</div>
              <div className="text-xl font-semibold">—</div>
              <div className="text-xs text-muted-foreground">{message}</div>
            </div>
          ))}
        </div>
        <Button
          size="sm"
          variant="outline"
          data-testid="returns-show-anyway"
          onClick={data.forceShow}
        >
          {R.SHOW_ANYWAY}
        </Button>
      </div>
    );
  } else {
    body = (
      <div className="flex gap-4">
        <ReturnFigure
          testId="returns-twr"
          label={R.TWR}
          cumulative={result.twr}
          annualized={result.twrAnnualized}
          missing={missingText(result.twrMissing, result.twrNegativeOn, result.missingFx)}
        />
        <ReturnFigure
          testId="returns-mwr"
          label={R.MWR}
          cumulative={result.mwr}
          annualized={result.mwrAnnualized}
          missing={missingText(result.mwrMissing, result.twrNegativeOn, result.missingFx)}
        />
      </div>
    );
  }

  const bondsOnly = result !== null && isBondsOnly(result);
  const badge =
    result &&
    !bondsOnly &&
    (result.quality === "approximate" || (result.quality === "hidden" && forced))
      ? result.quality === "hidden"
        ? { text: R.FORCED, className: "border-red-600 text-red-600" }
        : { text: R.APPROXIMATE, className: "border-amber-500 text-amber-600" }
      : null;

  return (
    <BaseCard title={R.TITLE} data-testid="returns-card">
      <div className="mb-3 flex flex-wrap items-center gap-2">
        <TapTooltip
          content={
            <div className="space-y-1">
              <p>
                {R.TWR} — {R.TWR_HINT}
              </p>
              <p>
                {R.MWR} — {R.MWR_HINT}
              </p>
            </div>
          }
        >
          <button type="button" aria-label={R.INFO_LABEL}>
            <Info className="size-4 text-muted-foreground" aria-hidden />
          </button>
        </TapTooltip>
        {result && <DataStatusLamp status={data.status} subPortfolio={subPortfolio} />}
        <div className="ml-auto">{picker}</div>
      </div>
      <div role="tablist" className="mb-3 flex gap-1">
        {RETURNS_PERIODS.map((item) => (
          <Button
            key={item.id}
            role="tab"
            size="sm"
            variant={item.id === period ? "default" : "ghost"}
            aria-selected={item.id === period}
            data-testid={`period-${item.id}`}
            onClick={() => onPeriod(item.id)}
          >
            {item.label}
          </Button>
        ))}
      </div>
      {body}
      {badge && result && (
        <Popover>
          <PopoverTrigger asChild>
            <button type="button" data-testid="returns-quality" className="mt-2">
              <Badge variant="outline" className={badge.className}>
                {badge.text}
              </Badge>
            </button>
          </PopoverTrigger>
          <PopoverContent data-testid="returns-quality-list" className="text-sm">
            <p className="font-medium">{R.APPROXIMATE_TITLE}</p>
            <ul>
              {result.priceGaps.map((gap) => (
                <li key={gap.assetId}>{gapLine(gap)}</li>
              ))}
            </ul>
          </PopoverContent>
        </Popover>
      )}
      <div className="mt-2 space-y-1 text-xs text-muted-foreground">
        {data.sourceless.length > 0 && (
          <p data-testid="returns-sourceless">
            {fillText(R.SOURCELESS_NOTE, {
              count: data.sourceless.length,
              names: data.sourceless.join(", "),
            })}
          </p>
        )}
        {result?.period.isShortened && (
          <p data-testid="returns-since">
            {R.SINCE} {formatDay(result.period.start)}
          </p>
        )}
        {result && result.excludedBonds.length > 0 && !bondsOnly && (
          <p data-testid="returns-bonds-excluded">{R.BONDS_EXCLUDED}</p>
        )}
      </div>
      {children && <div className="mt-4 space-y-4">{children}</div>}
    </BaseCard>
  );
}
