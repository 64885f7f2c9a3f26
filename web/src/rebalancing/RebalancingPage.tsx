// The rebalancing page: the session (new money, tolerance, overrides, the plan), the strategy's
// targets and on which accounts each may be bought.
import { useMemo, useState } from "react";
import { Link } from "react-router";
import type { Account, PlannedTrade, SessionIssue, TargetRow, TolerancePreset } from "../core";
import { useAccounts } from "../lib/accounts";
import { useNetWorth } from "../networth";
import { RetirementLimitsCard } from "../limits/RetirementLimitsCard";
import { useRetirementLimits } from "../limits/use-retirement-limits";
import { formatMoney } from "../lib/format/money";
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  BaseCard,
  Button,
  Combobox,
  Input,
  Label,
} from "../ui";
import { availabilityKey, useRebalancingStrategy } from "./use-rebalancing-strategy";
import { useRebalancingSession, type UseRebalancingSession } from "./use-rebalancing-session";

const ACCOUNT_TYPES = ["OKI", "IKE", "IKZE", "REGULAR"];
const TYPE_LABELS: Record<string, string> = {
  OKI: "OKI",
  IKE: "IKE",
  IKZE: "IKZE",
  REGULAR: "zwykłe",
};
interface PresetView {
  value: TolerancePreset;
  label: string;
  unit: string;
  reasonUnit: string;
}
const ABSOLUTE: PresetView = {
  value: "ABSOLUTE_PP",
  label: "Odchylenie w pp",
  unit: "pp",
  reasonUnit: "pp",
};
const PRESETS: PresetView[] = [
  ABSOLUTE,
  { value: "RELATIVE", label: "Odchylenie względne (% celu)", unit: "%", reasonUnit: "% celu" },
  { value: "PLN_ONLY", label: "Odchylenie w zł", unit: "zł", reasonUnit: "zł" },
];
const STATE_TEXTS: Record<string, string> = {
  stale: "limit wpłat nieaktualny",
  missing: "brak limitu wpłat na ten rok",
  exceeded: "limit wpłat przekroczony",
};
const CAUSE_TEXTS: Record<string, string> = {
  NOT_AVAILABLE: "niedostępny na żadnym koncie",
  NO_CAPACITY: "konta nie pozwalają na korektę",
  BELOW_MIN: "korekta poniżej minimalnej transakcji",
};

const percentFormat = new Intl.NumberFormat("pl-PL", { maximumFractionDigits: 2 });
const unitsFormat = new Intl.NumberFormat("pl-PL", { maximumFractionDigits: 6 });

function number(text: string, format = percentFormat): string {
  return format.format(text as Intl.StringNumericLiteral);
}

function pln(amount: { amount: string; currency: string }): string {
  return formatMoney(amount.amount, amount.currency);
}

function issueText(issue: SessionIssue, accountName: (id: string) => string): string {
  const account = issue.accountId !== undefined ? accountName(issue.accountId) : "";
  switch (issue.code) {
    case "NO_TARGETS":
      return "Brak celów strategii — dodaj je poniżej";
    case "TARGETS_SUM":
      return `Cele sumują się do ${(issue.total ?? "").replace(".", ",")}% zamiast 100%`;
    case "MISSING_PRICE":
      return `Brak ceny ${issue.ticker} — podaj ją w nadpisaniach`;
    case "INVALID_DOPLATA":
      return "Nieprawidłowa kwota dopłaty";
    case "INVALID_TOLERANCE":
      return "Nieprawidłowy próg tolerancji lub minimalna transakcja";
    case "VALUATION_FAILED":
      return "Nie udało się wycenić portfela — odśwież stronę";
    case "INVALID_OVERRIDE": {
      if (issue.kind === "price") return `Nieprawidłowa cena ${issue.key}`;
      const [accountId, ticker] = splitKey(issue.key ?? "");
      return `Nieprawidłowa średnia cena ${ticker} (${accountName(accountId)})`;
    }
    case "RETIREMENT_LIMIT":
      return `${account}: ${STATE_TEXTS[issue.state ?? ""] ?? issue.state} — konto nie dostanie dopłaty`;
    case "OKI_NO_LIMIT":
      return `${account}: brak limitu wartości OKI — konto nie dostanie dopłaty (ustaw w Ustawieniach → Konta)`;
    case "OKI_UNPRICED_HOLDING":
      return `${account}: brak ceny ${issue.ticker} — nie da się policzyć wartości OKI, konto nie dostanie dopłaty`;
    case "NOT_AVAILABLE":
      return `${issue.ticker} nie jest dostępny na żadnym koncie`;
    default:
      return issue.code;
  }
}

function splitKey(key: string): [string, string] {
  const bar = key.indexOf("|");
  return bar < 0 ? [key, ""] : [key.slice(0, bar), key.slice(bar + 1)];
}

function reasonText(reason: PlannedTrade["reasons"][number], unit: string): string {
  switch (reason.code) {
    case "UNDERWEIGHT":
      return "dopłata do niedoważonego";
    case "DRIFT":
      return `korekta ${reason.ticker}: odchylenie ${number(reason.deviation ?? "0")} ${unit} > ${number(reason.threshold ?? "0")} ${unit}`;
    case "TAX_FREE_ACCOUNT":
      return "konto bez podatku Belki";
    case "CAPPED_BY_LIMIT":
      return "ograniczone limitem wpłat";
    case "CAPPED_BY_OKI_LIMIT":
      return "ograniczone limitem wartości OKI";
    case "ROUNDED":
      return "zaokrąglone do pełnych jednostek";
    default:
      return reason.code;
  }
}

export function RebalancingPage() {
  const strategy = useRebalancingStrategy();
  const { accounts, loading: accountsLoading } = useAccounts();
  const rebalancingAccounts = useMemo(
    () => accounts.filter((a) => ACCOUNT_TYPES.includes(a.type)),
    [accounts],
  );
  const limits = useRetirementLimits();
  const statuses = useMemo(
    () =>
      limits.statuses.map((s) => ({
        accountId: s.accountId,
        state: s.state,
        remaining: s.remaining?.amount ?? null,
      })),
    [limits.statuses],
  );
  // The whole portfolio's net worth prices the holdings and keeps them current: every 30 s while
  // the page is visible, on return, after changes, with stale rates fetched again.
  const net = useNetWorth(null);
  const session = useRebalancingSession({
    accounts,
    statuses,
    loading: strategy.loading || accountsLoading || limits.loading || net.loading,
    heldPrices: net.prices,
  });
  const accountName = (id: string) => accounts.find((a) => a.id === id)?.name ?? id;

  return (
    <div data-testid="rebalancing-page" className="flex flex-col gap-4">
      <div>
        <h2 className="font-heading text-2xl font-semibold">Rebalansowanie</h2>
        <p className="text-muted-foreground">
          Ustal docelowy udział instrumentów w portfelu i wskaż, na których kontach można je kupić
        </p>
      </div>
      {strategy.loadError && (
        <p data-testid="rebalancing-load-error" className="text-destructive">
          Nie udało się wczytać strategii: {strategy.loadError}
        </p>
      )}
      <SessionCard session={session} accountName={accountName} />
      <BaseCard title="Cele strategii">
        {strategy.loading ? (
          <p>Ładowanie strategii...</p>
        ) : (
          <TargetsEditor strategy={strategy} session={session} />
        )}
      </BaseCard>
      <BaseCard title="Dostępność na kontach">
        {!strategy.loading && !accountsLoading && (
          <AvailabilityEditor strategy={strategy} accounts={rebalancingAccounts} />
        )}
      </BaseCard>
      <RetirementLimitsCard
        statuses={limits.statuses}
        accounts={accounts}
        loading={limits.loading}
        loadError={limits.loadError}
      />
    </div>
  );
}

function SessionCard({
  session,
  accountName,
}: {
  session: UseRebalancingSession;
  accountName: (id: string) => string;
}) {
  const { form, session: current, result } = session;
  const preset = PRESETS.find((p) => p.value === form.preset) ?? ABSOLUTE;
  const blockers = current?.preview.blockers ?? [];
  const warnings = (current?.preview.warnings ?? []).filter((w) => w.code !== "OUTSIDE_STRATEGY");
  const outside = (current?.preview.warnings ?? []).filter((w) => w.code === "OUTSIDE_STRATEGY");
  return (
    <BaseCard title="Sesja rebalansowania" data-testid="session-card">
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        <div>
          <Label htmlFor="session-doplata">Dopłata (PLN)</Label>
          <Input
            id="session-doplata"
            data-testid="session-doplata"
            inputMode="decimal"
            placeholder="0"
            value={form.doplata}
            onChange={(e) => session.setDoplata(e.target.value)}
          />
        </div>
        <div>
          <Label htmlFor="session-preset">Tolerancja</Label>
          <select
            id="session-preset"
            data-testid="session-preset"
            className="h-9 w-full rounded-md border bg-transparent px-2"
            value={form.preset}
            onChange={(e) => session.setTolerance({ preset: e.target.value as TolerancePreset })}
          >
            {PRESETS.map((p) => (
              <option key={p.value} value={p.value}>
                {p.label}
              </option>
            ))}
          </select>
        </div>
        <div>
          <Label htmlFor="session-threshold">Próg ({preset.unit})</Label>
          <Input
            id="session-threshold"
            data-testid="session-threshold"
            inputMode="decimal"
            value={form.threshold}
            onChange={(e) => session.setTolerance({ threshold: e.target.value })}
          />
        </div>
        <div>
          <Label htmlFor="session-min-trade">Minimalna transakcja (PLN)</Label>
          <Input
            id="session-min-trade"
            data-testid="session-min-trade"
            inputMode="decimal"
            value={form.minTrade}
            onChange={(e) => session.setTolerance({ minTrade: e.target.value })}
          />
        </div>
      </div>
      <p className="mt-2 text-sm text-muted-foreground">
        Bazą sesji są tylko instrumenty ze strategii. Dopłata trafia najpierw na OKI, potem
        IKE/IKZE, na końcu na konta zwykłe.
      </p>
      {session.error && <p className="text-destructive">{session.error}</p>}
      {blockers.map((b, i) => (
        <p key={`b${i}`} data-testid="session-blocker" className="text-destructive">
          {issueText(b, accountName)}
        </p>
      ))}
      {warnings.map((w, i) => (
        <p key={`w${i}`} data-testid="session-warning" className="text-amber-600">
          {issueText(w, accountName)}
        </p>
      ))}
      <Overrides session={session} accountName={accountName} />
      <Button
        className="mt-3"
        data-testid="session-calculate"
        disabled={blockers.length > 0 || session.loading}
        onClick={session.calculate}
      >
        {session.loading ? "Wczytywanie danych…" : "Oblicz"}
      </Button>
      {result && (
        <ResultView
          session={session}
          unit={preset.reasonUnit}
          accountName={accountName}
          accounts={current?.accounts ?? []}
        />
      )}
      {outside.length > 0 && (
        <div data-testid="session-outside" className="mt-3 text-sm">
          <p className="font-medium">Pominięte (poza strategią)</p>
          <p>Te pozycje nie są kupowane ani sprzedawane i nie wchodzą do bazy sesji.</p>
          {outside.map((w, i) => (
            <p key={i}>
              {w.ticker} — {accountName(w.accountId ?? "")}
            </p>
          ))}
        </div>
      )}
    </BaseCard>
  );
}

function Overrides({
  session,
  accountName,
}: {
  session: UseRebalancingSession;
  accountName: (id: string) => string;
}) {
  const rows = session.session?.overrideRows ?? { price: [], avgPrice: [] };
  const options = session.session?.overrideOptions ?? { price: [], avgPrice: [] };
  const priceOptions = options.price.filter((t) => !rows.price.includes(t));
  const avgOptions = options.avgPrice.filter((k) => !rows.avgPrice.includes(k));
  if (rows.price.length + rows.avgPrice.length + priceOptions.length + avgOptions.length === 0) {
    return null;
  }
  return (
    <div data-testid="session-overrides" className="mt-3 flex flex-col gap-2">
      <p className="font-medium">Nadpisania na tę sesję</p>
      {rows.price.map((ticker) => (
        <div key={ticker} className="flex items-center gap-2">
          <Label htmlFor={`override-price-${ticker}`}>Cena {ticker} (PLN/szt.)</Label>
          <Input
            id={`override-price-${ticker}`}
            data-testid={`session-override-price-${ticker}`}
            inputMode="decimal"
            className="max-w-40"
            value={session.form.priceOverrides[ticker] ?? ""}
            onChange={(e) => session.setPriceOverride(ticker, e.target.value)}
          />
          {ticker in session.form.priceOverrides && (
            <Button
              variant="ghost"
              size="sm"
              onClick={() => session.setPriceOverride(ticker, null)}
            >
              Usuń nadpisanie ceny {ticker}
            </Button>
          )}
        </div>
      ))}
      {rows.avgPrice.map((key) => {
        const [accountId, ticker] = splitKey(key);
        return (
          <div key={key} className="flex items-center gap-2">
            <Label htmlFor={`override-avg-${key}`}>
              Średnia cena zakupu {ticker} — {accountName(accountId)} (PLN/szt.)
            </Label>
            <Input
              id={`override-avg-${key}`}
              data-testid={`session-override-avg-${key}`}
              inputMode="decimal"
              className="max-w-40"
              value={session.form.avgPriceOverrides[key] ?? ""}
              onChange={(e) => session.setAvgPriceOverride(key, e.target.value)}
            />
            {key in session.form.avgPriceOverrides && (
              <Button
                variant="ghost"
                size="sm"
                onClick={() => session.setAvgPriceOverride(key, null)}
              >
                Usuń nadpisanie średniej ceny {ticker}
              </Button>
            )}
          </div>
        );
      })}
      {priceOptions.length + avgOptions.length > 0 && (
        <select
          data-testid="session-override-add"
          className="h-9 max-w-80 rounded-md border bg-transparent px-2"
          value=""
          onChange={(e) => {
            const [kind, key] = [e.target.value.slice(0, 1), e.target.value.slice(2)];
            if (kind === "p") session.setPriceOverride(key, "");
            if (kind === "a") session.setAvgPriceOverride(key, "");
          }}
        >
          <option value="">Nadpisz inną pozycję…</option>
          {priceOptions.map((t) => (
            <option key={`p${t}`} value={`p:${t}`}>
              Cena {t}
            </option>
          ))}
          {avgOptions.map((k) => {
            const [accountId, ticker] = splitKey(k);
            return (
              <option key={`a${k}`} value={`a:${k}`}>
                Średnia cena {ticker} — {accountName(accountId)}
              </option>
            );
          })}
        </select>
      )}
    </div>
  );
}

function ResultView({
  session,
  unit,
  accountName,
  accounts,
}: {
  session: UseRebalancingSession;
  unit: string;
  accountName: (id: string) => string;
  accounts: { id: string; name: string; type: string }[];
}) {
  const result = session.result;
  if (!result || result.output.status !== "ok") return null;
  const { trades, summary } = result.output;
  const sections: { accountId: string; trades: PlannedTrade[] }[] = [];
  for (const t of trades) {
    const last = sections.at(-1);
    if (last && last.accountId === t.accountId) last.trades.push(t);
    else sections.push({ accountId: t.accountId, trades: [t] });
  }
  let n = 0;
  return (
    <div data-testid="session-result" className="mt-4 flex flex-col gap-3">
      {session.stale && (
        <p data-testid="session-stale" className="text-amber-600">
          Dane zmieniły się od obliczenia — przelicz
        </p>
      )}
      {result.pricesAsOf !== null && (
        <p className="text-sm text-muted-foreground">
          Ceny z {new Date(result.pricesAsOf).toLocaleString("pl-PL")}
        </p>
      )}
      {trades.length === 0 ? (
        <p data-testid="session-no-trades">Brak transakcji — nic do zrobienia w tej sesji</p>
      ) : (
        sections.map((section) => {
          const cash = summary.accountCash.find((c) => c.accountId === section.accountId);
          const type = accounts.find((a) => a.id === section.accountId)?.type ?? "";
          return (
            <div
              key={section.accountId}
              data-testid="session-account"
              className="rounded-md border p-3"
            >
              <p className="font-medium">
                {accountName(section.accountId)} · {TYPE_LABELS[type] ?? type}
              </p>
              {cash && Number(cash.deposit.amount) > 0 && (
                <p className="text-sm">wpłać {pln(cash.deposit)} z dopłaty</p>
              )}
              {cash && !(Number(cash.deposit.amount) > 0) && Number(cash.leftover.amount) > 0 && (
                <p className="text-sm">zostaje {pln(cash.leftover)} gotówki</p>
              )}
              {section.trades.map((t) => {
                n += 1;
                return (
                  <div
                    key={`${t.side}${t.ticker}`}
                    data-testid="session-trade"
                    data-account={t.accountId}
                    data-ticker={t.ticker}
                    data-side={t.side}
                    className="mt-2"
                  >
                    <p>
                      {n}. {t.side === "SELL" ? "SPRZEDAJ" : "KUP"} {number(t.units, unitsFormat)} ×{" "}
                      {t.ticker} {pln(t.amount)}
                    </p>
                    <p className="text-sm text-muted-foreground">
                      {t.reasons.map((r) => reasonText(r, unit)).join(" · ")}
                    </p>
                    {t.belka && (
                      <p data-testid="session-belka" className="text-sm">
                        {"unknownCost" in t.belka
                          ? "brak kosztu — podaj średnią cenę"
                          : `Belka ${pln(t.belka.tax)} (szacunek, niewiążący)${t.belka.approximateFx ? " · kurs przybliżony" : ""}`}
                      </p>
                    )}
                    {t.redemptionFee && Number(t.redemptionFee.amount) > 0 && (
                      <p className="text-sm">opłata za wcześniejszy wykup {pln(t.redemptionFee)}</p>
                    )}
                  </div>
                );
              })}
            </div>
          );
        })
      )}
      <div className="text-sm">
        <p data-testid="session-belka-total">
          Belka łącznie {pln(summary.totalBelka)} — suma szacunków per transakcja, bez kompensaty
          strat
        </p>
        <p data-testid="session-taxable-sells">Sprzedaże opodatkowane {summary.taxableSells}</p>
        <p data-testid="session-suppressed-count">
          Pominięte małe transakcje {summary.suppressed.total}
          {summary.suppressed.total > 0 &&
            ` (dopłata: ${summary.suppressed.bySource.DOPLATA}, korekty: ${summary.suppressed.bySource.CORRECTION})`}
        </p>
        {Number(summary.unallocatedDoplata.amount) > 0 && (
          <p data-testid="session-unallocated">
            Niezainwestowana dopłata {pln(summary.unallocatedDoplata)}
          </p>
        )}
      </div>
      {summary.outOfBand.length > 0 && (
        <div data-testid="session-out-of-band" className="text-sm">
          <p className="font-medium">Nadal poza tolerancją</p>
          {summary.outOfBand.map((o) => (
            <p key={o.ticker}>
              {o.ticker}: {number(o.deviation)} {unit} — {CAUSE_TEXTS[o.cause] ?? o.cause}
            </p>
          ))}
        </div>
      )}
    </div>
  );
}

function pctText(value: string): string {
  return value.replace(".", ",");
}

function TargetsEditor({
  strategy,
  session,
}: {
  strategy: ReturnType<typeof useRebalancingStrategy>;
  session: UseRebalancingSession;
}) {
  const [pick, setPick] = useState("");
  const [addError, setAddError] = useState<string | null>(null);
  const [rowErrors, setRowErrors] = useState<Record<string, string>>({});
  const candidates = session.session?.candidates ?? [];
  const chosen = new Set(strategy.targets.map((t) => t.ticker));
  const options = candidates
    .filter((c) => !chosen.has(c.ticker))
    .map((c) => ({ value: c.ticker, label: `${c.ticker} — ${c.name}` }));
  const names = new Map(candidates.map((c) => [c.ticker, c.name]));
  const weights = session.session?.weights;
  const total = strategy.targets.reduce((sum, t) => sum + Math.round(Number(t.targetPct) * 100), 0);
  const diff = Math.abs(total - 10000) / 100;

  const rowError = (ticker: string, error: string | undefined) =>
    setRowErrors((e) => ({ ...e, [ticker]: error ?? "Błąd zapisu" }));

  return (
    <div className="flex flex-col gap-3">
      <div className="flex gap-2">
        <Combobox
          data-testid="target-picker"
          options={options}
          value={pick}
          onChange={setPick}
          placeholder="Wybierz instrument…"
          emptyMessage="Brak pasujących instrumentów"
        />
        <Button
          data-testid="add-target-btn"
          disabled={!options.some((o) => o.value === pick)}
          onClick={async () => {
            const r = await strategy.addTarget(pick);
            if (r.success) {
              setPick("");
              setAddError(null);
            } else {
              setAddError(r.error ?? "Błąd zapisu");
            }
          }}
        >
          Dodaj
        </Button>
      </div>
      {addError && <p className="text-destructive">{addError}</p>}
      {strategy.targets.length === 0 ? (
        <p data-testid="targets-empty">
          Dodaj pierwszy instrument, aby ustalić docelowy udział w portfelu.
        </p>
      ) : (
        <div data-testid="targets-list" className="flex flex-col gap-2">
          {strategy.targets.map((t, i) => (
            <TargetRowView
              key={t.ticker}
              target={t}
              name={names.get(t.ticker)}
              weight={weights?.targets[t.ticker]}
              first={i === 0}
              last={i === strategy.targets.length - 1}
              error={rowErrors[t.ticker]}
              onSave={async (text) => {
                const r = await strategy.setTargetPct(t.ticker, text);
                if (r.success) setRowErrors((e) => ({ ...e, [t.ticker]: "" }));
                else rowError(t.ticker, r.error);
              }}
              onMove={async (direction) => {
                const r = await strategy.moveTarget(t.ticker, direction);
                if (!r.success) rowError(t.ticker, r.error);
              }}
              onRemove={async () => {
                const r = await strategy.removeTarget(t.ticker);
                if (!r.success) rowError(t.ticker, r.error);
              }}
            />
          ))}
        </div>
      )}
      {weights && weights.outside.length > 0 && (
        <div data-testid="targets-outside" className="text-sm">
          <p className="font-medium">Poza strategią</p>
          <p data-testid="targets-outside-total">
            teraz {weights.outsideTotal === null ? "—" : `${number(weights.outsideTotal)}%`}
          </p>
          {weights.outside.map((o) => (
            <p key={o.ticker}>
              {o.ticker} {o.weight === null ? "—" : `${number(o.weight)}%`}
            </p>
          ))}
        </div>
      )}
      <p className="text-sm text-muted-foreground">
        „Teraz” to udział w wartości wszystkich inwestycji, bez gotówki, nieruchomości, aktywów
        wycenianych ręcznie i zobowiązań.
      </p>
      <div className="flex gap-3">
        <p data-testid="targets-total">Razem: {number(String(total / 100))}%</p>
        <p data-testid="targets-status">
          {total === 10000
            ? "Suma 100%"
            : `${total < 10000 ? "Brakuje" : "Nadwyżka"} ${number(String(diff))}\u00a0pp`}
        </p>
      </div>
    </div>
  );
}

function TargetRowView(props: {
  target: TargetRow;
  name: string | undefined;
  weight: string | null | undefined;
  first: boolean;
  last: boolean;
  error: string | undefined;
  onSave: (text: string) => Promise<void>;
  onMove: (direction: "up" | "down") => Promise<void>;
  onRemove: () => Promise<void>;
}) {
  const { target, name, weight } = props;
  const shown = pctText(target.targetPct);
  const [text, setText] = useState<string | null>(null);
  const ticker = target.ticker;
  return (
    <div data-testid={`target-row-${ticker}`} className="flex flex-wrap items-center gap-2">
      <span className="w-24 font-medium">{ticker}</span>
      {name !== undefined ? (
        <span className="flex-1">{name}</span>
      ) : (
        <span data-testid={`target-missing-${ticker}`} className="flex-1 text-muted-foreground">
          brak w Kwintaru
        </span>
      )}
      <Input
        data-testid={`target-pct-${ticker}`}
        inputMode="decimal"
        className="w-24"
        value={text ?? shown}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") e.currentTarget.blur();
        }}
        onBlur={async () => {
          const typed = text;
          setText(null);
          if (typed === null || typed.trim() === shown) return;
          await props.onSave(typed);
        }}
      />
      <span data-testid={`target-now-${ticker}`} className="text-sm text-muted-foreground">
        {weight === null || weight === undefined ? "teraz —" : `teraz ${number(weight)}%`}
      </span>
      <Button
        size="sm"
        variant="outline"
        data-testid={`target-up-${ticker}`}
        disabled={props.first}
        onClick={() => void props.onMove("up")}
        aria-label={`Przesuń ${ticker} wyżej`}
      >
        ↑
      </Button>
      <Button
        size="sm"
        variant="outline"
        data-testid={`target-down-${ticker}`}
        disabled={props.last}
        onClick={() => void props.onMove("down")}
        aria-label={`Przesuń ${ticker} niżej`}
      >
        ↓
      </Button>
      <Button
        size="sm"
        variant="outline"
        data-testid={`target-remove-${ticker}`}
        onClick={() => void props.onRemove()}
        aria-label={`Usuń ${ticker}`}
      >
        ✕
      </Button>
      {props.error && (
        <p data-testid={`target-error-${ticker}`} className="w-full text-destructive">
          {props.error}
        </p>
      )}
    </div>
  );
}

function AvailabilityEditor({
  strategy,
  accounts,
}: {
  strategy: ReturnType<typeof useRebalancingStrategy>;
  accounts: Account[];
}) {
  const [copy, setCopy] = useState<{ from: string; to: string } | null>(null);
  if (accounts.length === 0) {
    return (
      <p data-testid="availability-no-accounts">
        Brak kont inwestycyjnych (OKI, IKE, IKZE, zwykłe).{" "}
        <Link to="/settings">Dodaj konto w Ustawieniach</Link>
      </p>
    );
  }
  if (strategy.targets.length === 0) {
    return (
      <p data-testid="availability-no-targets">
        Dodaj instrumenty do strategii, aby wskazać, na których kontach można je kupić.
      </p>
    );
  }
  const notBuyable = strategy.targets
    .map((t) => t.ticker)
    .filter((t) => !accounts.some((a) => strategy.availability.has(availabilityKey(a.id, t))));
  const name = (id: string) => accounts.find((a) => a.id === id)?.name ?? id;
  return (
    <div className="flex flex-col gap-3">
      {notBuyable.length > 0 && (
        <p data-testid="availability-warning" className="text-amber-600">
          Brak konta, na którym można kupić: {notBuyable.join(", ")}
        </p>
      )}
      {accounts.map((account) => (
        <div
          key={account.id}
          data-testid={`availability-${account.id}`}
          className="rounded-md border p-3"
        >
          <p className="font-medium">{account.name}</p>
          <p className="text-sm text-muted-foreground">
            {account.institution} · {TYPE_LABELS[account.type] ?? account.type}
          </p>
          {accounts.length > 1 && (
            <select
              data-testid={`availability-copy-${account.id}`}
              className="my-2 h-8 rounded-md border bg-transparent px-2 text-sm"
              value=""
              onChange={(e) => e.target.value && setCopy({ from: e.target.value, to: account.id })}
            >
              <option value="">Skopiuj z…</option>
              {accounts
                .filter((a) => a.id !== account.id)
                .map((a) => (
                  <option key={a.id} value={a.id}>
                    {a.name}
                  </option>
                ))}
            </select>
          )}
          <div className="flex flex-wrap gap-3">
            {strategy.targets.map((t) => (
              <label key={t.ticker} className="flex items-center gap-1">
                <input
                  type="checkbox"
                  data-testid={`avail-${account.id}-${t.ticker}`}
                  checked={strategy.availability.has(availabilityKey(account.id, t.ticker))}
                  onChange={(e) =>
                    void strategy.setAvailable(account.id, t.ticker, e.target.checked)
                  }
                />
                {t.ticker}
              </label>
            ))}
          </div>
        </div>
      ))}
      <AlertDialog open={copy !== null} onOpenChange={(open) => !open && setCopy(null)}>
        <AlertDialogContent>
          <AlertDialogHeader>
            <AlertDialogTitle>Skopiować dostępność?</AlertDialogTitle>
            <AlertDialogDescription>
              {copy &&
                `Zaznaczenia instrumentów strategii na koncie „${name(copy.to)}" zostaną zastąpione zaznaczeniami z konta „${name(copy.from)}".`}
            </AlertDialogDescription>
          </AlertDialogHeader>
          <AlertDialogFooter>
            <AlertDialogCancel>Anuluj</AlertDialogCancel>
            <AlertDialogAction
              data-testid="availability-copy-confirm"
              onClick={() => {
                if (copy) void strategy.copyAvailability(copy.from, copy.to);
                setCopy(null);
              }}
            >
              Skopiuj
            </AlertDialogAction>
          </AlertDialogFooter>
        </AlertDialogContent>
      </AlertDialog>
    </div>
  );
}
