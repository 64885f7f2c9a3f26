// The bar above the demo's header: what the demo is, where to look, and the way out.
import { Link } from "react-router";
import { Button } from "../ui";

function leaveDemo() {
  // A new page ends the demo: it starts the normal application and the demo database is gone.
  window.location.assign("/");
}

export function DemoBar() {
  return (
    <div
      data-testid="demo-bar"
      className="bg-primary/10 px-3 pt-[max(0.5rem,env(safe-area-inset-top))] pb-2 text-sm text-foreground"
    >
      <div className="mx-auto flex max-w-[72rem] flex-wrap items-center justify-between gap-2">
        <div className="flex flex-col gap-0.5">
          <p className="font-medium">To DEMO — fikcyjne dane, nic nie jest zapisywane</p>
          <p className="flex flex-wrap gap-x-3">
            <span>Spróbuj:</span>
            <Link to="/" className="text-primary underline">
              Zobacz zwroty i benchmark
            </Link>
            <Link to="/rebalancing" className="text-primary underline">
              Otwórz rebalancing
            </Link>
            <Link to="/portfolio?dodaj=aktywa" className="text-primary underline">
              Dodaj fikcyjny instrument
            </Link>
          </p>
        </div>
        <Button variant="outline" size="sm" data-testid="demo-exit" onClick={leaveDemo}>
          Wyjdź z demo
        </Button>
      </div>
    </div>
  );
}
