// The benchmark: the picker that saves the choice of the scope, and the card that sets the
// portfolio's TWR against the benchmark's return in PLN over the same period.
import { Info } from "lucide-react";
import { useState, type FormEvent } from "react";
import { fillText, UI_TEXTS } from "../lib/texts";
import { checkBenchmarkTicker, type PerformanceBenchmark } from "../core";
import type { UsePerformanceData } from "../performance";
import {
  BENCHMARK_PRESETS,
  isPresetBenchmark,
  setGlobalBenchmark,
  setSubPortfolioBenchmark,
} from "../lib/settings/store";
import { Button, Input, mergeClasses, Select, Skeleton, TapTooltip } from "../ui";
import { formatPercent } from "../lib/format/percent";
import { formatDay, formatPp, hiddenPricesMessage, signAfterRounding } from "./returns-texts";
import { ReturnFigure, signClass } from "./ReturnsCard";

const B = UI_TEXTS.PL.DASHBOARD.BENCHMARK;
const R = UI_TEXTS.PL.DASHBOARD.RETURNS;
const INHERIT = "__inherit__";
const CUSTOM = "__custom__";

export function benchmarkLabel(ticker: string): string {
  return BENCHMARK_PRESETS.find((preset) => preset.ticker === ticker)?.label ?? ticker;
}

export interface BenchmarkPickerProps {
  /** The benchmark of the last computation; null before the first one of this scope. */
  benchmark: PerformanceBenchmark | null;
  subPortfolioId: string | null;
}

export function BenchmarkPicker({ benchmark, subPortfolioId }: BenchmarkPickerProps) {
  // The last benchmark stays while a new computation runs; a new scope starts afresh.
  const [kept, setKept] = useState({ scope: subPortfolioId, benchmark });
  let shown = kept.benchmark;
  if (kept.scope !== subPortfolioId || (benchmark && benchmark !== kept.benchmark)) {
    setKept({ scope: subPortfolioId, benchmark });
    shown = benchmark;
  }
  const [saving, setSaving] = useState<string | null>(null);
  const [saveError, setSaveError] = useState(false);
  const [custom, setCustom] = useState<{ text: string; error: string | null } | null>(null);

  const save = async (choice: string) => {
    setSaving(choice);
    setSaveError(false);
    try {
      const ticker = choice === INHERIT ? null : choice;
      if (subPortfolioId) await setSubPortfolioBenchmark(subPortfolioId, ticker);
      else if (ticker !== null) await setGlobalBenchmark(ticker);
    } catch (error) {
      console.error("[BENCHMARK] Saving the choice failed:", error);
      setSaveError(true);
    } finally {
      setSaving(null);
    }
  };

  const onChoose = (value: string) => {
    if (value === CUSTOM) {
      setCustom({ text: "", error: null });
      return;
    }
    setCustom(null);
    void save(value);
  };

  const onCustom = (event: FormEvent) => {
    event.preventDefault();
    if (!custom) return;
    const check = checkBenchmarkTicker(custom.text);
    if (!check.ok) {
      setCustom({ ...custom, error: check.messages[0] ?? null });
      return;
    }
    setCustom(null);
    void save(check.ticker);
  };

  const current = shown?.ticker ?? "";
  const value =
    saving ?? (custom ? CUSTOM : shown?.inherited && subPortfolioId ? INHERIT : current);
  const listed = !shown?.inherited && current !== "" && !isPresetBenchmark(current);
  return (
    <div className="flex flex-col items-end gap-1">
      <label className="flex items-center gap-2 text-sm">
        {B.SELECT_LABEL}
        <Select
          data-testid="benchmark-select"
          value={value}
          onChange={(event) => onChoose(event.target.value)}
        >
          {subPortfolioId && (
            <option value={INHERIT}>
              {fillText(B.INHERIT, { name: benchmarkLabel(shown?.globalTicker ?? "") })}
            </option>
          )}
          {BENCHMARK_PRESETS.map((preset) => (
            <option key={preset.ticker} value={preset.ticker}>
              {preset.label}
            </option>
          ))}
          {listed && <option value={current}>{current}</option>}
          <option value={CUSTOM}>{B.CUSTOM}</option>
        </Select>
      </label>
      {custom && (
        <form onSubmit={onCustom} className="flex items-start gap-2">
          <div>
            <Input
              data-testid="benchmark-custom-input"
              placeholder={B.CUSTOM_PLACEHOLDER}
              value={custom.text}
              onChange={(event) =>
                setCustom({ text: event.target.value.toUpperCase(), error: null })
              }
            />
            {custom.error && <p className="text-xs text-red-600">{custom.error}</p>}
          </div>
          <Button type="submit" size="sm">
            {B.CUSTOM_SAVE}
          </Button>
        </form>
      )}
      {saveError && (
        <p data-testid="benchmark-save-error" className="text-xs text-red-600">
          {B.SAVE_ERROR}
        </p>
      )}
    </div>
  );
}

function benchmarkNote(benchmark: PerformanceBenchmark, hidden: boolean): string | null {
  const c = benchmark.result;
  if (hidden) {
    return fillText(B.HIDDEN_STALE, {
      tickers: benchmarkLabel(benchmark.ticker),
      days: c.maxAgeDays ?? "—",
    });
  }
  switch (benchmark.status) {
    case "ok":
      return null;
    case "listed-later":
      return benchmark.firstClose
        ? fillText(B.LISTED_SINCE, { date: formatDay(benchmark.firstClose) })
        : B.STATUS["unknown-ticker"];
    default:
      return B.STATUS[benchmark.status];
  }
}

export function BenchmarkCard({ data }: { data: UsePerformanceData }) {
  const { benchmark, forced } = data;
  if (!data.result && !data.loading) return null;
  const body = !benchmark ? (
    <Skeleton data-testid="benchmark-skeleton" className="h-16 w-full" />
  ) : (
    <BenchmarkFigures benchmark={benchmark} forced={forced} onForce={data.forceShow} />
  );
  return (
    <section data-testid="benchmark-card" className="rounded-lg border p-3">
      <div className="mb-2 flex items-center gap-2">
        <h3 className="font-medium">{B.TITLE}</h3>
        <TapTooltip content={B.INFO_HINT}>
          <button type="button" aria-label={B.INFO_LABEL}>
            <Info className="size-4 text-muted-foreground" aria-hidden />
          </button>
        </TapTooltip>
      </div>
      {body}
    </section>
  );
}

function BenchmarkFigures({
  benchmark,
  forced,
  onForce,
}: {
  benchmark: PerformanceBenchmark;
  forced: boolean;
  onForce: () => void;
}) {
  const c = benchmark.result;
  const p = benchmark.portfolio;
  const ok = benchmark.status === "ok";
  const benchmarkHidden = ok && c.quality === "hidden" && !forced;
  const portfolioHidden = p.quality === "hidden" && !forced;
  const shown = ok && !benchmarkHidden && !portfolioHidden ? c : null;
  const label = benchmarkLabel(benchmark.ticker);
  const note = benchmarkNote(benchmark, benchmarkHidden);
  const bothAnnualized = shown !== null && shown.annualized !== null && p.twrAnnualized !== null;
  const hiddenQuality = c.quality === "hidden" || p.quality === "hidden";
  const period = p.period;
  return (
    <>
      <div className="flex gap-4">
        <ReturnFigure
          compact
          testId="benchmark-portfolio"
          label={B.PORTFOLIO}
          cumulative={portfolioHidden ? null : p.twr}
          annualized={portfolioHidden ? null : p.twrAnnualized}
          missing={portfolioHidden ? hiddenPricesMessage(p.priceGaps) : R.NO_VALUE}
        />
        <div data-testid="benchmark-value" className="flex-1">
          <div className="text-xs text-muted-foreground">{label}</div>
          {shown && (shown.annualized ?? shown.cumulative) !== null ? (
            <div
              className={mergeClasses(
                "text-lg font-semibold",
                signClass(Number(shown.annualized ?? shown.cumulative)),
              )}
            >
              {formatPercent(Number(shown.annualized ?? shown.cumulative))}
              {shown.annualized !== null && (
                <span className="ml-1 text-xs font-normal">{R.ANNUALIZED}</span>
              )}
            </div>
          ) : (
            <div data-testid="benchmark-status" className="text-sm text-muted-foreground">
              {note ?? "—"}
            </div>
          )}
        </div>
        <div data-testid="benchmark-diff" className="flex-1">
          <div className="text-xs text-muted-foreground">{B.DIFF}</div>
          {shown?.diff != null ? (
            <>
              <div
                className={mergeClasses(
                  "text-lg font-semibold",
                  signAfterRounding(Number(shown.diff)) > 0
                    ? "text-green-600"
                    : signAfterRounding(Number(shown.diff)) < 0
                      ? "text-red-600"
                      : "",
                )}
              >
                {formatPp(Number(shown.diff))}
                {bothAnnualized && <span className="ml-1 text-xs font-normal">{R.ANNUALIZED}</span>}
              </div>
              {bothAnnualized && shown.diffCumulative !== null && (
                <div className="text-xs text-muted-foreground">
                  {R.CUMULATIVE} {formatPp(Number(shown.diffCumulative))}
                </div>
              )}
            </>
          ) : (
            <div className="text-sm text-muted-foreground">—</div>
          )}
        </div>
      </div>
      {(benchmarkHidden || portfolioHidden) && (
        <Button size="sm" variant="outline" data-testid="benchmark-show-anyway" onClick={onForce}>
          {R.SHOW_ANYWAY}
        </Button>
      )}
      <div className="mt-2 flex flex-wrap gap-x-3 text-xs text-muted-foreground">
        {forced && hiddenQuality ? (
          <span data-testid="benchmark-forced">{R.FORCED}</span>
        ) : (
          (c.quality === "approximate" || p.quality === "approximate") && (
            <span data-testid="benchmark-approximate">{R.APPROXIMATE}</span>
          )
        )}
        {c.since && ok ? (
          <span data-testid="benchmark-sub-period">
            {fillText(B.SUB_PERIOD, { date: formatDay(c.since) })}
          </span>
        ) : (
          period.isShortened && (
            <span data-testid="benchmark-since">
              {R.SINCE} {formatDay(period.start)}
            </span>
          )
        )}
        <span>{B.IN_PLN}</span>
        {shown && shown.endDate !== null && shown.endDate !== period.end && (
          <span data-testid="benchmark-close-date">
            {fillText(B.CLOSE_FROM, { date: formatDay(shown.endDate) })}
          </span>
        )}
        {!isPresetBenchmark(benchmark.ticker) && <span>{B.PRICE_INDEX_NOTE}</span>}
      </div>
    </>
  );
}
