// The portfolio page: the positions view with its actions and success banner, or the structure
// view. The Quick Add form, the cash form and the Asset Hub plug in through PortfolioSlots.
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useLocation, useNavigate, useSearchParams } from "react-router";
import { UI_TEXTS } from "../lib/texts";
import { useNetWorth } from "../networth";
import { BaseCard, Button } from "../ui";
import { cashLedgerUrl } from "./helpers";
import { PortfolioViewSwitch, type PortfolioViewKind } from "./PortfolioViewSwitch";
import { PositionsView } from "./PositionsView";
import { DIMENSION_PARAM, StructureView } from "./StructureView";
import { ACCOUNT_PARAM, useAccountSelection } from "./use-account-selection";

const T = UI_TEXTS.PL.PORTFOLIO;
export const BANNER_MS = 8000;

export type PortfolioForm = "add" | "deposit" | "withdraw";

/** What a form slot receives: success closes the card and shows the message in the banner. */
export interface FormSlotProps {
  onSuccess: (message: string) => void;
  onCancel: () => void;
}

/**
 * The parts other screens provide. Each renders nothing until it is wired in: `quickAdd` is the
 * Quick Add form, `cashForm` the deposit or withdrawal form, `assetHub` the dialog a row opens.
 */
export interface PortfolioSlots {
  quickAdd?: (props: FormSlotProps) => ReactNode;
  /** `onErrors` hands the page the texts it shows under the form (an empty list clears them). */
  cashForm?: (
    props: FormSlotProps & { type: "DEPOSIT" | "WITHDRAWAL"; onErrors: (texts: string[]) => void },
  ) => ReactNode;
  assetHub?: (props: { assetId: string; onClose: () => void; onSuccess: () => void }) => ReactNode;
}

const ACTIONS: { form: PortfolioForm; label: string; testId: string }[] = [
  { form: "add", label: "Dodaj aktywa", testId: "portfolio-action-add" },
  { form: "deposit", label: "Wpłać", testId: "portfolio-action-deposit" },
  { form: "withdraw", label: "Wypłać", testId: "portfolio-action-withdraw" },
];

export function PortfolioPage({ slots = {} }: { slots?: PortfolioSlots }) {
  const [searchParams, setSearchParams] = useSearchParams();
  const location = useLocation();
  const navigate = useNavigate();
  const structure = searchParams.get("widok") === "struktura";
  const [openForm, setOpenForm] = useState<PortfolioForm | null>(null);
  const [formKey, setFormKey] = useState(0);
  const [banner, setBanner] = useState<string | null>(null);
  const [editing, setEditing] = useState<string | null>(null);
  const [formErrors, setFormErrors] = useState<string[]>([]);
  const handledEntry = useRef<string | null>(null);

  // Each new navigation that carries dodaj=aktywa opens Quick Add once; the key then goes.
  useEffect(() => {
    if (searchParams.get("dodaj") !== "aktywa" || handledEntry.current === location.key) return;
    handledEntry.current = location.key;
    setOpenForm("add");
    setFormKey((key) => key + 1);
    setBanner(null);
    setSearchParams(
      (params) => {
        const next = new URLSearchParams(params);
        next.delete("dodaj");
        return next;
      },
      { replace: true },
    );
  }, [searchParams, location.key, setSearchParams]);

  useEffect(() => {
    if (banner === null) return;
    const timer = setTimeout(() => setBanner(null), BANNER_MS);
    return () => clearTimeout(timer);
  }, [banner]);

  const selectView = (view: PortfolioViewKind) => {
    if (view === "ledger") {
      void navigate(cashLedgerUrl(searchParams.get(ACCOUNT_PARAM)), { replace: true });
      return;
    }
    setSearchParams(
      (params) => {
        const next = new URLSearchParams(params);
        if (view === "structure") {
          next.set("widok", "struktura");
        } else {
          next.delete("widok");
          next.delete(DIMENSION_PARAM);
        }
        return next;
      },
      { replace: true },
    );
  };

  const choose = (form: PortfolioForm) => {
    setBanner(null);
    setOpenForm((open) => (open === form ? null : form));
    setFormKey((key) => key + 1);
    setFormErrors([]);
  };
  const close = () => setOpenForm(null);
  const succeed = (message: string) => {
    setOpenForm(null);
    setBanner(message);
  };

  return (
    <div data-testid="portfolio-page" className="flex flex-col gap-4">
      <h2 className="font-heading text-2xl font-semibold">{T.TITLE}</h2>
      <div className="flex flex-wrap items-center justify-between gap-3">
        <PortfolioViewSwitch active={structure ? "structure" : "positions"} onSelect={selectView} />
        {!structure && (
          <div className="flex flex-wrap gap-2">
            {ACTIONS.map((action) => (
              <Button
                key={action.form}
                type="button"
                size="sm"
                variant={openForm === action.form ? "default" : "outline"}
                aria-pressed={openForm === action.form}
                data-testid={action.testId}
                onClick={() => choose(action.form)}
              >
                {action.label}
              </Button>
            ))}
          </div>
        )}
      </div>
      {!structure && openForm && (
        <BaseCard key={formKey}>
          {openForm === "add"
            ? slots.quickAdd?.({ onSuccess: succeed, onCancel: close })
            : slots.cashForm?.({
                type: openForm === "deposit" ? "DEPOSIT" : "WITHDRAWAL",
                onSuccess: succeed,
                onCancel: close,
                onErrors: setFormErrors,
              })}
          {openForm !== "add" && formErrors.length > 0 && (
            <div role="alert" className="mt-2 text-sm text-destructive">
              {formErrors.map((text) => (
                <p key={text}>{text}</p>
              ))}
            </div>
          )}
          <Button type="button" variant="ghost" size="sm" className="mt-2" onClick={close}>
            Anuluj
          </Button>
        </BaseCard>
      )}
      {!structure && banner && (
        <div
          role="status"
          data-testid="portfolio-success"
          className="flex items-center justify-between gap-3 rounded-lg border border-green-600/40 bg-green-600/10 px-3 py-2"
        >
          <span>{banner}</span>
          <Button type="button" variant="ghost" size="sm" onClick={() => setBanner(null)}>
            Zamknij
          </Button>
        </div>
      )}
      {structure ? <StructureView /> : <PositionsPane onEditAsset={setEditing} />}
      {editing &&
        slots.assetHub?.({
          assetId: editing,
          onClose: () => setEditing(null),
          onSuccess: () => setEditing(null),
        })}
    </div>
  );
}

// The positions view reads the whole portfolio's net worth; it is mounted only in that view.
function PositionsPane({ onEditAsset }: { onEditAsset: (assetId: string) => void }) {
  const net = useNetWorth(null);
  const selection = useAccountSelection();
  return <PositionsView net={net} selection={selection} onEditAsset={onEditAsset} />;
}
