// Settings section "Kursy walut (NBP)": whether NBP rates are fetched directly or through the
// application server, with the current NBP status and, after a failure, a switch to the other.
import { useEffect, useRef } from "react";
import { useLocation } from "react-router";
import { isDemoMode } from "../lib/demo-mode";
import { DemoLockedNote } from "../lib/DemoLockedNote";
import { setFxSource, type FxRoute } from "../lib/settings/store";
import { Button, mergeClasses } from "../ui";
import { usePriceStatus } from "./price-status";
import {
  FX_ROUTE_LABELS,
  nbpFailureAdvice,
  nbpStatusText,
  otherFxRoute,
} from "./price-status-texts";

export const FX_ROUTE_OPTIONS: readonly { route: FxRoute; label: string; note: string }[] =
  Object.freeze([
    {
      route: "direct",
      label: `${FX_ROUTE_LABELS.direct} (domyślnie)`,
      note: "NBP widzi adres IP Twojego urządzenia.",
    },
    {
      route: "proxy",
      label: "Przez serwer Kwintara",
      note: "NBP nie widzi Twojego IP; widzi je serwer aplikacji (Cloudflare) razem z zapytaniem o kurs.",
    },
  ]);

/** Stores the route; a failure is only logged (the buttons keep showing the stored value). */
export async function saveFxRoute(route: FxRoute): Promise<void> {
  try {
    await setFxSource(route);
  } catch (error) {
    console.error("[FX-SOURCE] Saving failed:", error);
  }
}

export function FxSourceSection() {
  const { nbp, fxSource } = usePriceStatus();
  const demo = isDemoMode();
  const sectionRef = useRef<HTMLDivElement>(null);
  const { hash } = useLocation();
  const scrolled = useRef(false);

  useEffect(() => {
    if (hash !== "#kursy-nbp" || scrolled.current) return;
    scrolled.current = true;
    sectionRef.current?.scrollIntoView({ block: "start" });
  }, [hash]);

  const failed = nbp.state === "failed";
  const other = otherFxRoute(fxSource);
  return (
    <div
      id="kursy-nbp"
      ref={sectionRef}
      data-testid="fx-source-section"
      className="flex flex-col gap-3"
    >
      <h3 className="text-lg font-semibold sm:text-xl">Kursy walut (NBP)</h3>
      {demo && <DemoLockedNote />}
      <fieldset className="flex flex-col gap-2">
        <legend className="sr-only">Skąd pobierać kursy walut</legend>
        {FX_ROUTE_OPTIONS.map((option) => (
          <div
            key={option.route}
            className="flex items-start gap-2"
            data-testid={`fx-source-option-${option.route}`}
          >
            <input
              id={`fx-source-${option.route}`}
              type="radio"
              name="fx-source"
              value={option.route}
              checked={fxSource === option.route}
              disabled={demo}
              onChange={() => void saveFxRoute(option.route)}
              className="mt-1"
            />
            <div className="flex flex-col">
              <label htmlFor={`fx-source-${option.route}`}>{option.label}</label>
              <span className="text-sm text-muted-foreground">{option.note}</span>
            </div>
          </div>
        ))}
      </fieldset>
      <p className="text-sm">
        Szczegóły w{" "}
        <a href="/prywatnosc" target="_blank" rel="noopener noreferrer" className="underline">
          polityce prywatności
        </a>
        .
      </p>
      <p
        data-testid="fx-source-status"
        className={mergeClasses("text-sm", failed && "font-medium text-destructive")}
      >
        {nbpStatusText(nbp)}
      </p>
      {failed && (
        <div data-testid="fx-source-hint" className="flex flex-col gap-2 text-sm">
          <p>{nbpFailureAdvice(fxSource)}</p>
          {!demo && (
            <Button
              variant="outline"
              className="w-fit"
              data-testid="fx-source-switch"
              onClick={() => void saveFxRoute(other)}
            >
              Przełącz na: {FX_ROUTE_LABELS[other]}
            </Button>
          )}
        </div>
      )}
    </div>
  );
}
