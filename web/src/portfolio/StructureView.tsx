// How the net worth of the whole portfolio or one sub-portfolio divides along one dimension.
import { useMemo } from "react";
import { useSearchParams } from "react-router";
import { fillText, UI_TEXTS } from "../lib/texts";
import type { MoneyAmount } from "../core";
import { structureItems, type StructureItem } from "../core/portfolio";
import { usePortfolioSelection } from "../lib/accounts";
import { formatMoney } from "../lib/format/money";
import { useAllocationGetters, useNetWorth } from "../networth";
import { BaseCard, Label, Select } from "../ui";
import { formatAmount2 } from "./helpers";
import { PortfolioPills } from "./PortfolioPills";

const T = UI_TEXTS.PL.PORTFOLIO;

export const DIMENSION_PARAM = "wymiar";

type DimensionKey = keyof typeof T.STRUCTURE_DIMENSIONS;

/** The dimensions in order: query value, data source, test id of the card. */
interface StructureDimension {
  key: DimensionKey;
  source: string;
  testId: string;
}

const TYPE_DIMENSION: StructureDimension = {
  key: "typ",
  source: "type",
  testId: "asset-allocation",
};

export const STRUCTURE_DIMENSION_TABLE: StructureDimension[] = [
  TYPE_DIMENSION,
  { key: "waluta", source: "listingCurrency", testId: "currency-allocation" },
  { key: "ekspozycja", source: "currency", testId: "dimension-currency" },
  { key: "klasa", source: "assetClass", testId: "dimension-assetClass" },
  { key: "region", source: "region", testId: "dimension-region" },
  { key: "rynek", source: "marketType", testId: "dimension-marketType" },
  { key: "temat", source: "sector", testId: "dimension-sector" },
];

export function AllocationCard({
  title,
  items,
  testId,
}: {
  title: string;
  items: StructureItem[];
  testId: string;
}) {
  return (
    <BaseCard title={title} data-testid={testId}>
      {items.length === 0 ? (
        <p className="text-muted-foreground">Brak danych</p>
      ) : (
        <ul className="flex flex-col gap-3">
          {items.map((item) => {
            const width = Math.min(100, Math.max(0, Number(item.percentage)));
            return (
              <li key={item.key} className="flex flex-col gap-1">
                <div className="flex justify-between gap-3 text-sm">
                  <span>{item.label}</span>
                  <span>
                    {formatMoney(item.amount.amount, item.amount.currency)} ·{" "}
                    {formatAmount2(item.percentage)}%
                  </span>
                </div>
                <div className="h-2 rounded-full bg-muted">
                  <div className="h-2 rounded-full bg-primary" style={{ width: `${width}%` }} />
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </BaseCard>
  );
}

export function StructureView() {
  const selection = usePortfolioSelection();
  const net = useNetWorth(selection.selectedId);
  const getters = useAllocationGetters(net.breakdown, net.engine);
  const [searchParams, setSearchParams] = useSearchParams();
  const requested = searchParams.get(DIMENSION_PARAM);
  const dimension =
    STRUCTURE_DIMENSION_TABLE.find((entry) => entry.key === requested) ?? TYPE_DIMENSION;
  const texts = T.STRUCTURE_DIMENSIONS[dimension.key];

  const computed = useMemo(() => {
    const breakdown = net.breakdown;
    if (!breakdown) return null;
    let entries: Record<string, MoneyAmount>;
    let kind = dimension.source;
    if (dimension.key === "typ") {
      entries = getters.getAssetAllocation();
    } else if (dimension.key === "waluta") {
      entries = Object.fromEntries(
        getters.getCurrencyAllocation().map((share) => [share.currency, share.amount]),
      );
    } else {
      entries = breakdown.assetsByDimension[dimension.source] ?? {};
      kind = dimension.source;
    }
    try {
      return {
        ...structureItems({ kind, entries, netWorth: breakdown.totalNetWorth }),
        error: null,
      };
    } catch (failure) {
      console.error("Failed to build the structure:", failure);
      return {
        items: [],
        empty: false,
        error: failure instanceof Error ? failure.message : String(failure),
      };
    }
  }, [net.breakdown, getters, dimension]);

  const choose = (key: string) =>
    setSearchParams(
      (params) => {
        const next = new URLSearchParams(params);
        next.set(DIMENSION_PARAM, key);
        return next;
      },
      { replace: true },
    );

  const error = net.error ?? computed?.error ?? null;
  let body;
  if (error) {
    body = (
      <BaseCard>
        {T.ERROR_PREFIX} {error}
      </BaseCard>
    );
  } else if (net.loading || !computed) {
    body = <BaseCard>{T.LOADING}</BaseCard>;
  } else if (computed.empty && "emptyNoun" in texts) {
    body = (
      <BaseCard data-testid="structure-empty-dimension">
        <p>{fillText(T.STRUCTURE_EMPTY, { noun: texts.emptyNoun })}</p>
        <p className="text-sm text-muted-foreground">{T.STRUCTURE_EMPTY_HINT}</p>
      </BaseCard>
    );
  } else {
    body = <AllocationCard title={texts.label} items={computed.items} testId={dimension.testId} />;
  }

  return (
    <div data-testid="portfolio-structure" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-end justify-between gap-3">
        <PortfolioPills
          subPortfolios={selection.subPortfolios}
          selectedId={selection.selectedId}
          onSelect={selection.select}
          busy={selection.isPending || net.loading || selection.loading}
        />
        <div className="flex flex-col gap-1">
          <Label htmlFor="structure-dimension-select">{T.STRUCTURE_DIMENSION_LABEL}</Label>
          <Select
            id="structure-dimension-select"
            data-testid="structure-dimension-select"
            value={dimension.key}
            onChange={(event) => choose(event.target.value)}
          >
            {STRUCTURE_DIMENSION_TABLE.map((entry) => (
              <option key={entry.key} value={entry.key}>
                {T.STRUCTURE_DIMENSIONS[entry.key].label}
              </option>
            ))}
          </Select>
        </div>
      </div>
      <p data-testid="structure-dimension-explanation" className="text-sm text-muted-foreground">
        {texts.explanation}
      </p>
      {body}
    </div>
  );
}
