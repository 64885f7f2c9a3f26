// "Od początku": the money put in, the gain and the simple return, nominal and after inflation.
import { Info } from "lucide-react";
import { fillText, UI_TEXTS } from "../lib/texts";
import type { ContributionsRecord, MoneyAmount, PriceAgeQuality, PriceGap } from "../core";
import { formatMoney } from "../lib/format/money";
import { formatPercent } from "../lib/format/percent";
import { Button, mergeClasses, TapTooltip } from "../ui";
import { formatDay, formatMonth, hiddenPricesMessage } from "./returns-texts";
import { signClass } from "./ReturnsCard";

const C = UI_TEXTS.PL.DASHBOARD.CONTRIBUTIONS;
const SHOW_ANYWAY = UI_TEXTS.PL.DASHBOARD.RETURNS.SHOW_ANYWAY;

export interface ContributionsCardProps {
  contributions: ContributionsRecord;
  quality: PriceAgeQuality | null;
  gaps: PriceGap[];
  forced: boolean;
  onForce: () => void;
}

const money = (value: MoneyAmount) => formatMoney(value.amount, value.currency);
const percent = (fraction: string | null) =>
  fraction === null ? "—" : formatPercent(Number(fraction));

function Row({
  id,
  label,
  nominal,
  real,
  nominalClass,
  realClass,
}: {
  id: string;
  label: string;
  nominal: string;
  real: string;
  nominalClass?: string;
  realClass?: string;
}) {
  return (
    <tr data-testid={id}>
      <th scope="row" className="py-1 pr-4 text-left font-normal">
        {label}
      </th>
      <td
        data-testid={`${id}-nominal`}
        className={mergeClasses("py-1 pr-4 text-right", nominalClass)}
      >
        {nominal}
      </td>
      <td data-testid={`${id}-real`} className={mergeClasses("py-1 text-right", realClass)}>
        {real}
      </td>
    </tr>
  );
}

export function ContributionsCard({
  contributions: c,
  quality,
  gaps,
  forced,
  onForce,
}: ContributionsCardProps) {
  const hasFigures = c.missing !== "excluded-bonds" && c.missing !== "no-fx";
  const hidden = hasFigures && quality === "hidden" && !forced;
  const showGains = hasFigures && !hidden;
  const reason = c.missing ? C.MISSING[c.missing] : hidden ? hiddenPricesMessage(gaps) : null;
  const gainClass = (value: MoneyAmount) => signClass(Number(value.amount));
  return (
    <section data-testid="contributions-section" className="rounded-lg border p-3">
      <div className="mb-2 flex items-center gap-2">
        <h3 className="font-medium">{C.TITLE}</h3>
        <span className="text-xs text-muted-foreground">
          {fillText(C.SINCE, { date: formatDay(c.since) })}
        </span>
        <TapTooltip content={C.HINT}>
          <button type="button" aria-label={C.INFO_LABEL}>
            <Info className="size-4 text-muted-foreground" aria-hidden />
          </button>
        </TapTooltip>
      </div>
      <table className="w-full text-sm">
        <thead>
          <tr className="text-xs text-muted-foreground">
            <th />
            <th className="text-right font-normal">{C.NOMINAL}</th>
            <th className="text-right font-normal">{C.REAL}</th>
          </tr>
        </thead>
        <tbody>
          <Row
            id="contributions-contributed"
            label={C.CONTRIBUTED}
            nominal={hasFigures ? money(c.contributed) : "—"}
            real={hasFigures ? money(c.contributedReal) : "—"}
          />
          {showGains && (
            <Row
              id="contributions-gain"
              label={C.GAIN}
              nominal={money(c.gain)}
              real={money(c.gainReal)}
              nominalClass={gainClass(c.gain)}
              realClass={gainClass(c.gainReal)}
            />
          )}
          <Row
            id="contributions-return"
            label={C.RETURN}
            nominal={showGains ? percent(c.simpleReturn) : "—"}
            real={showGains ? percent(c.realReturn) : "—"}
          />
          <Row
            id="contributions-annualized"
            label={C.ANNUALIZED}
            nominal={showGains ? percent(c.simpleReturnAnnualized) : "—"}
            real={showGains ? percent(c.realReturnAnnualized) : "—"}
          />
        </tbody>
      </table>
      {reason && (
        <p data-testid="contributions-reason" className="mt-2 text-xs text-muted-foreground">
          {reason}
          {hidden && (
            <Button
              size="sm"
              variant="link"
              data-testid="contributions-show-anyway"
              onClick={onForce}
            >
              {SHOW_ANYWAY}
            </Button>
          )}
        </p>
      )}
      {hasFigures && (
        <p data-testid="contributions-cpi-note" className="mt-2 text-xs text-muted-foreground">
          {fillText(C.CPI_NOTE, { month: formatMonth(c.cpiThrough) })}
          {c.cpiEstimated && C.CPI_ESTIMATE}
          {c.realApproximate && (
            <>
              {" · "}
              <span data-testid="contributions-real-approximate" title={C.APPROXIMATE_HINT}>
                {C.APPROXIMATE}
              </span>
            </>
          )}
        </p>
      )}
    </section>
  );
}
