// The three views of the portfolio: positions, structure and the cash ledger.
import { UI_TEXTS } from "../lib/texts";
import { Button } from "../ui";

export type PortfolioViewKind = "positions" | "structure" | "ledger";

const VIEWS: { kind: PortfolioViewKind; label: string; testId: string }[] = [
  {
    kind: "positions",
    label: UI_TEXTS.PL.PORTFOLIO.VIEW_POSITIONS,
    testId: "portfolio-view-positions",
  },
  {
    kind: "structure",
    label: UI_TEXTS.PL.PORTFOLIO.VIEW_STRUCTURE,
    testId: "portfolio-view-structure",
  },
  { kind: "ledger", label: "Operacje gotówkowe", testId: "portfolio-view-ledger" },
];

export function PortfolioViewSwitch({
  active,
  onSelect,
}: {
  active: PortfolioViewKind;
  onSelect: (view: PortfolioViewKind) => void;
}) {
  return (
    <div role="group" aria-label="Widok portfela" className="flex flex-wrap gap-1">
      {VIEWS.map((view) => (
        <Button
          key={view.kind}
          type="button"
          size="sm"
          variant={view.kind === active ? "default" : "outline"}
          aria-pressed={view.kind === active}
          data-testid={view.testId}
          onClick={() => onSelect(view.kind)}
        >
          {view.label}
        </Button>
      ))}
    </div>
  );
}
