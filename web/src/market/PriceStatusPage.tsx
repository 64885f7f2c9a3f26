// The screen "Stan cen": each price source, the NBP rates and every needed price with its state.
import { ArrowLeft } from "lucide-react";
import { Link } from "react-router";
import type { TickerStatusRow } from "../core";
import { priceOriginLabel } from "../settings/price-sources/labels";
import { BaseCard, mergeClasses } from "../ui";
import { usePriceStatus } from "./price-status";
import {
  FX_ROUTE_LABELS,
  NBP_ROUTE_SETTING_PATH,
  formatDayTime,
  formatPriceDate,
  nbpStatusText,
  sourceStateText,
  tickerPriceStateText,
} from "./price-status-texts";

const HEAD_CLASS =
  "hidden px-2 py-1 text-left text-sm font-medium text-muted-foreground md:table-cell";
const CELL_CLASS = "block px-2 py-0.5 md:table-cell md:py-1";
const ROW_CLASS = "block border-t py-2 md:table-row md:py-0";
const ERROR_CLASS = "text-destructive font-medium";

/** The header shown before a value on narrow screens, where the table has no header row. */
function NarrowLabel({ text }: { text: string }) {
  return <span className="text-muted-foreground md:hidden">{text}: </span>;
}

function originText(row: TickerStatusRow, names: { id: string; name: string }[]): string {
  return priceOriginLabel(row.priceSource, null, names) ?? row.sourceName ?? "—";
}

export function PriceStatusPage() {
  const { summary, sourceNames, now, nbp, fxSource } = usePriceStatus({ countdown: true });
  return (
    <section className="flex flex-col gap-4" data-testid="price-status-page">
      <Link
        to="/settings/ceny"
        data-testid="price-status-back-link"
        className="inline-flex w-fit items-center gap-1 text-sm text-muted-foreground hover:text-foreground"
      >
        <ArrowLeft className="size-4" aria-hidden="true" />
        Źródła cen
      </Link>
      <h2 className="font-heading text-2xl font-semibold">Stan cen</h2>

      <BaseCard title="Źródła" data-testid="price-status-sources">
        {summary.sources.length === 0 ? (
          <p className="text-sm text-muted-foreground">
            Żadne źródło nie wycenia posiadanych instrumentów.
          </p>
        ) : (
          <table className="block w-full md:table">
            <thead className="hidden md:table-header-group">
              <tr>
                <th className={HEAD_CLASS}>Źródło</th>
                <th className={HEAD_CLASS}>Ostatnie pobranie</th>
                <th className={HEAD_CLASS}>Ceny OK</th>
                <th className={HEAD_CLASS}>Brak ceny</th>
                <th className={HEAD_CLASS}>Stan</th>
              </tr>
            </thead>
            <tbody className="block md:table-row-group">
              {summary.sources.map((row) => (
                <tr
                  key={row.id}
                  className={ROW_CLASS}
                  data-testid={`price-status-source-${row.id}`}
                >
                  <td className={mergeClasses(CELL_CLASS, "font-medium")}>{row.name}</td>
                  <td className={CELL_CLASS}>
                    <NarrowLabel text="Ostatnie pobranie" />
                    {row.lastSuccessAt === null ? "—" : formatDayTime(row.lastSuccessAt)}
                  </td>
                  <td className={CELL_CLASS}>
                    <NarrowLabel text="Ceny OK" />
                    {row.ok}
                  </td>
                  <td className={CELL_CLASS}>
                    <NarrowLabel text="Brak ceny" />
                    {row.missing}
                  </td>
                  <td
                    className={mergeClasses(CELL_CLASS, row.problem && ERROR_CLASS)}
                    data-testid={`price-status-source-state-${row.id}`}
                  >
                    {sourceStateText(row, now)}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </BaseCard>

      <BaseCard title="Kursy NBP" data-testid="price-status-nbp">
        <div className="flex flex-col gap-1 text-sm">
          <p>Źródło: {FX_ROUTE_LABELS[fxSource]}</p>
          <p
            data-testid="price-status-nbp-state"
            className={mergeClasses(nbp.state === "failed" && ERROR_CLASS)}
          >
            {nbpStatusText(nbp)}
          </p>
          <Link to={NBP_ROUTE_SETTING_PATH} className="w-fit text-primary underline">
            Zmień źródło kursów
          </Link>
        </div>
      </BaseCard>

      <BaseCard title="Potrzebne ceny" data-testid="price-status-tickers">
        {summary.tickers.length === 0 ? (
          <p className="text-sm text-muted-foreground">
            Brak posiadanych instrumentów i benchmarków.
          </p>
        ) : (
          <table className="block w-full md:table">
            <thead className="hidden md:table-header-group">
              <tr>
                <th className={HEAD_CLASS}>Ticker</th>
                <th className={HEAD_CLASS}>Data ceny</th>
                <th className={HEAD_CLASS}>Pochodzenie</th>
                <th className={HEAD_CLASS}>Stan</th>
              </tr>
            </thead>
            <tbody className="block md:table-row-group">
              {summary.tickers.map((row) => (
                <tr
                  key={row.ticker}
                  className={ROW_CLASS}
                  data-testid={`price-status-ticker-${row.ticker}`}
                >
                  <td className={mergeClasses(CELL_CLASS, "font-medium")}>
                    {row.ticker}
                    {row.benchmark ? " (benchmark)" : ""}
                  </td>
                  <td className={CELL_CLASS}>
                    <NarrowLabel text="Data ceny" />
                    {row.priceDate ? formatPriceDate(row.priceDate) : "—"}
                  </td>
                  <td className={CELL_CLASS}>
                    <NarrowLabel text="Pochodzenie" />
                    {originText(row, sourceNames)}
                  </td>
                  <td
                    className={mergeClasses(CELL_CLASS, row.problem && ERROR_CLASS)}
                    data-testid={`price-status-reason-${row.ticker}`}
                  >
                    {tickerPriceStateText(row) ?? "OK"}
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </BaseCard>
    </section>
  );
}
