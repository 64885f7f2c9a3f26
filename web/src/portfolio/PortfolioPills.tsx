// The sub-portfolio choice: "Wszystko" and one pill per sub-portfolio, in its colour.
import type { SubPortfolio } from "../core";
import { mergeClasses } from "../ui";

export interface PortfolioPillsProps {
  subPortfolios: SubPortfolio[];
  selectedId: string | null;
  onSelect: (id: string | null) => void;
  busy: boolean;
}

export function PortfolioPills({ subPortfolios, selectedId, onSelect, busy }: PortfolioPillsProps) {
  if (subPortfolios.length === 0) return null;
  const pill = (id: string | null, label: string, color: string | null) => {
    const active = selectedId === id;
    return (
      <button
        key={id ?? "all"}
        type="button"
        data-testid={id === null ? "pill-all" : `pill-${id}`}
        data-active={active ? "true" : "false"}
        aria-pressed={active}
        onClick={() => onSelect(id)}
        className={mergeClasses(
          "rounded-full border px-3 py-1 text-sm",
          active ? "bg-primary text-primary-foreground" : "bg-background hover:bg-muted",
        )}
        style={color ? { borderColor: color, ...(active ? { backgroundColor: color } : {}) } : {}}
      >
        {label}
      </button>
    );
  };
  return (
    <div
      role="group"
      aria-label="Sub-portfele"
      aria-busy={busy}
      data-testid="portfolio-pills"
      className="flex flex-wrap gap-2"
    >
      {pill(null, "Wszystko", null)}
      {subPortfolios.map((sp) => pill(sp.id, sp.name, sp.color))}
    </div>
  );
}
