// The start guide's two cards: "Jak zacząć" before the first transaction, "Co dalej?" after it.
import { Link } from "react-router";
import type { GuideItem } from "../core";
import { polishPlural } from "../lib/format/plural";
import { BaseCard, Button } from "../ui";

export interface StartGuideCardProps {
  sourceDone: boolean;
  sourceSkipped: boolean;
  onConnectSource: () => void;
  onSkipSource: () => void;
  onAddAsset: () => void;
  onHide: () => void;
}

export function StartGuideCard({
  sourceDone,
  sourceSkipped,
  onConnectSource,
  onSkipSource,
  onAddAsset,
  onHide,
}: StartGuideCardProps) {
  return (
    <BaseCard title="Jak zacząć" data-testid="start-guide">
      <ol className="space-y-4">
        <li className="space-y-2">
          <p className="font-medium">① Podłącz źródło cen ETF i akcji</p>
          {sourceDone ? (
            <p className="text-sm text-muted-foreground">Źródło cen podłączone.</p>
          ) : (
            <>
              <p className="text-sm text-muted-foreground">
                Kursy walut i obligacje skarbowe Kwintar liczy sam; ceny ETF-ów i akcji bierze z
                Twojego arkusza Google.
              </p>
              <div className="flex flex-wrap gap-2">
                <Button size="sm" data-testid="start-guide-connect" onClick={onConnectSource}>
                  Podłącz
                </Button>
                {!sourceSkipped && (
                  <Button
                    size="sm"
                    variant="outline"
                    data-testid="start-guide-skip"
                    onClick={onSkipSource}
                  >
                    Pomiń
                  </Button>
                )}
              </div>
              {sourceSkipped && (
                <p
                  data-testid="start-guide-skip-warning"
                  className="text-sm text-amber-600 dark:text-amber-400"
                >
                  Bez źródła ETF-y i akcje nie będą miały ceny — możesz podłączyć później albo
                  wpisać cenę ręcznie.
                </p>
              )}
            </>
          )}
        </li>
        <li className="space-y-2">
          <p className="font-medium">② Dodaj swoje aktywa</p>
          <Button size="sm" data-testid="start-guide-add" onClick={onAddAsset}>
            Dodaj pierwsze aktywo
          </Button>
        </li>
      </ol>
      <div className="mt-4 flex items-center justify-between gap-2">
        {/* The demo is a page of its own, so it loads as a new document. */}
        <a href="/demo" className="text-sm text-primary underline-offset-4 hover:underline">
          Najpierw zobacz DEMO
        </a>
        <Button size="sm" variant="ghost" data-testid="guide-hide" onClick={onHide}>
          Ukryj
        </Button>
      </div>
    </BaseCard>
  );
}

const linkClass = "text-primary underline-offset-4 hover:underline";

function ItemLine({ item }: { item: GuideItem }) {
  switch (item.id) {
    case "unpriced":
      return (
        <>
          <span className="font-semibold text-destructive">
            {item.count === 1
              ? "1 aktywo bez ceny"
              : `${item.count} ${polishPlural(item.count, "aktywo", "aktywa", "aktywów")} bez ceny`}
          </span>
          {" — "}
          <Link to="/settings" className={linkClass}>
            podłącz źródło cen
          </Link>
          {" albo wpisz cenę ręcznie w edycji aktywa."}
        </>
      );
    case "accounts":
      return (
        <>
          <Link to="/settings" className={linkClass}>
            Dodaj swoje konta
          </Link>
          {" (makler, IKE, IKZE)."}
        </>
      );
    case "purchaseDates":
      return (
        <>
          <Link to="/portfolio" className={linkClass}>
            Wpisz prawdziwe daty zakupów
          </Link>
          {" — bez nich zwroty liczą się od dziś."}
        </>
      );
    case "benchmarkHistory":
      return (
        <>
          {
            "Włącz grupę BENCHMARKI w arkuszu i dodaj historię cen benchmarku, by porównać z nim wyniki ("
          }
          {/* The help page is a public page outside the router. */}
          <a href="/pomoc#benchmark" className={linkClass}>
            jak to zrobić
          </a>
          {")."}
        </>
      );
  }
}

export interface NextStepsCardProps {
  items: GuideItem[];
  onHide: () => void;
}

export function NextStepsCard({ items, onHide }: NextStepsCardProps) {
  return (
    <BaseCard title="Co dalej?" data-testid="next-steps">
      <ul className="space-y-2 text-sm">
        {items.map((item) => (
          <li key={item.id} data-testid={`next-steps-${item.id}`}>
            <ItemLine item={item} />
          </li>
        ))}
      </ul>
      <div className="mt-4 flex justify-end">
        <Button size="sm" variant="ghost" data-testid="guide-hide" onClick={onHide}>
          Ukryj
        </Button>
      </div>
    </BaseCard>
  );
}
