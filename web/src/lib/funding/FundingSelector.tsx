// The funding control of the purchase forms: money from outside, or the account's cash with its
// shortfall and the offer to top it up.
import { UI_TEXTS, fillText } from "../texts";
import type { MoneyAmount } from "../../core";
import { Button, FieldHint, mergeClasses } from "../../ui";
import { formatMoney } from "../format/money";
import { useAvailableCash } from "./use-available-cash";

export interface FundingSelectorProps {
  external: boolean;
  onExternalChange: (external: boolean) => void;
  accountId: string;
  date: number;
  excludedPurchaseId?: string | null;
  shortfall: MoneyAmount | null;
  onTopUp: () => void;
  disabled?: boolean;
  testIdPrefix: string;
  compact?: boolean;
}

const TEXTS = UI_TEXTS.PL.FUNDING;

export function FundingSelector(props: FundingSelectorProps) {
  const { external, accountId, date, shortfall, disabled = false, testIdPrefix: p } = props;
  // No lookup while the money comes from outside.
  const available = useAvailableCash(external ? "" : accountId, date, props.excludedPurchaseId);
  const textSize = props.compact ? "text-xs" : "text-sm";
  const shortfallText = shortfall ? formatMoney(shortfall.amount, shortfall.currency) : "";

  return (
    <div className="flex flex-col gap-2">
      <label className={mergeClasses("flex items-center gap-2", textSize)}>
        <input
          type="checkbox"
          checked={external}
          disabled={disabled}
          data-testid={`${p}-external-checkbox`}
          onChange={(event) => props.onExternalChange(event.target.checked)}
        />
        {TEXTS.EXTERNAL_LABEL}
      </label>
      {external ? <FieldHint>{TEXTS.EXTERNAL_HINT}</FieldHint> : null}
      {!external && available ? (
        <p
          data-testid={`${p}-available`}
          className={mergeClasses(
            "text-xs",
            available.amount.startsWith("-") ? "text-destructive" : "text-muted-foreground",
          )}
        >
          {fillText(TEXTS.AVAILABLE, {
            amount: formatMoney(available.amount, available.currency),
          })}
        </p>
      ) : null}
      {!external && shortfall ? (
        <div
          role="alert"
          data-testid={`${p}-shortfall`}
          className="flex flex-col gap-2 rounded-lg border border-destructive/40 p-2 text-sm text-destructive"
        >
          <p>{fillText(TEXTS.SHORTFALL, { amount: shortfallText })}</p>
          <Button
            type="button"
            size="sm"
            variant="outline"
            disabled={disabled}
            data-testid={`${p}-top-up`}
            onClick={props.onTopUp}
          >
            {fillText(TEXTS.TOP_UP, { amount: shortfallText })}
          </Button>
        </div>
      ) : null}
    </div>
  );
}
