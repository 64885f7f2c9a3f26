// The rebalancing session: the form, the plan the core computes from the database and the page's
// answers, background fetches of missing prices and T-1 rates, and the stored result. Held
// instruments are priced by the page's net worth, whose refresh keeps the plan's data current.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type {
  Account,
  PriceAnswer,
  RebalancingOutput,
  RebalancingSession,
  SessionFormTexts,
  TolerancePreset,
} from "../core";
import { getQueryDb, initializeDatabase, localDateString, onDataChanged } from "../lib/db";
import { downloadedBondDataText } from "../market/bond-data-refresh";
import { nbpRatePreviousDay } from "../market/rates";
import { latestPriceLookup } from "./price-lookup";

export const DEFAULT_THRESHOLDS: Record<TolerancePreset, string> = {
  ABSOLUTE_PP: "5",
  RELATIVE: "25",
  PLN_ONLY: "1000",
};

export const INITIAL_FORM: SessionFormTexts = {
  doplata: "",
  preset: "ABSOLUTE_PP",
  threshold: "5",
  minTrade: "500",
  priceOverrides: {},
  avgPriceOverrides: {},
};

export interface RetirementStatusInput {
  accountId: string;
  state: string;
  remaining: string | null;
}

export interface StoredResult {
  output: RebalancingOutput;
  fingerprint: string;
  pricesAsOf: number | null;
}

export interface UseRebalancingSession {
  form: SessionFormTexts;
  setDoplata: (text: string) => void;
  setTolerance: (
    change: Partial<Pick<SessionFormTexts, "preset" | "threshold" | "minTrade">>,
  ) => void;
  setPriceOverride: (ticker: string, text: string | null) => void;
  setAvgPriceOverride: (key: string, text: string | null) => void;
  session: RebalancingSession | null;
  result: StoredResult | null;
  stale: boolean;
  calculate: () => void;
  loading: boolean;
  error: string | null;
}

function withKey(map: Record<string, string>, key: string, text: string | null) {
  const next = Object.fromEntries(Object.entries(map).filter(([k]) => k !== key));
  if (text !== null) next[key] = text;
  return next;
}

export function useRebalancingSession(options: {
  accounts: Account[];
  statuses: RetirementStatusInput[];
  loading: boolean;
  /** The net worth's latest price answers for the held instruments; null until it has run. */
  heldPrices: Readonly<Record<string, PriceAnswer>> | null;
}): UseRebalancingSession {
  const [form, setForm] = useState<SessionFormTexts>(INITIAL_FORM);
  const [result, setResult] = useState<StoredResult | null>(null);
  const [session, setSession] = useState<RebalancingSession | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [dataVersion, setDataVersion] = useState(0);
  const [answers, setAnswers] = useState<Record<string, PriceAnswer>>({});
  const [fxT1, setFxT1] = useState<Record<string, string | null>>({});
  const [pendingPrices, setPendingPrices] = useState(0);
  const [pendingPairs, setPendingPairs] = useState(false);
  const asked = useRef(new Set<string>());
  const lookedUp = useRef(new Map<string, string | null>());
  const pairBatch = useRef(0);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    const stop = onDataChanged(() => setDataVersion((v) => v + 1));
    return () => {
      mounted.current = false;
      stop();
    };
  }, []);

  // Targets the net worth does not price (not held, or priced from an outdated cache row) are
  // asked one after another, each once for the page's lifetime.
  const askPrices = useCallback(async (tickers: string[]) => {
    const fresh = tickers.filter((t) => !asked.current.has(t));
    if (fresh.length === 0) return;
    for (const t of fresh) asked.current.add(t);
    setPendingPrices((n) => n + fresh.length);
    for (const ticker of fresh) {
      try {
        const answer = await latestPriceLookup()(ticker);
        if (answer && mounted.current) setAnswers((a) => ({ ...a, [ticker]: answer }));
      } catch {
        // A failed request leaves the ticker unpriced; the user may override its price.
      } finally {
        if (mounted.current) setPendingPrices((n) => n - 1);
      }
    }
  }, []);

  const statuses = useMemo(() => {
    const out: Record<string, { state: string; remaining: string | null }> = {};
    for (const s of options.statuses) out[s.accountId] = { state: s.state, remaining: s.remaining };
    return out;
  }, [options.statuses]);

  const { heldPrices } = options;
  // The session is recomputed whenever the data, the form, the answers or the rates change; each
  // refresh of the net worth brings new answers, so a changed price marks a stored plan stale.
  useEffect(() => {
    let cancelled = false;
    void (async () => {
      try {
        await initializeDatabase();
        const db = getQueryDb();
        const next = db.rebalancingSession({
          today: localDateString(),
          now: Date.now(),
          prices: { ...answers, ...heldPrices },
          storedFileText: downloadedBondDataText(),
          form,
          fxT1,
          statuses,
        });
        if (cancelled) return;
        setSession(next);
        setError(null);
        // Until the net worth has priced the holdings, every target would look unpriced.
        if (heldPrices) {
          void askPrices(
            [...next.unpriced, ...next.outdated].filter((ticker) => !(ticker in heldPrices)),
          );
        }
      } catch (caught) {
        if (!cancelled) setError(caught instanceof Error ? caught.message : String(caught));
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [dataVersion, form, answers, heldPrices, fxT1, statuses, options.accounts, askPrices]);

  // T-1 rates: looked up one after another, published when the batch ends; a new pair list stops
  // the running batch after its current lookup.
  const pairList = session?.fxPairs.join(",") ?? "";
  useEffect(() => {
    const pairs = pairList ? pairList.split(",") : [];
    const missing = pairs.filter((p) => !lookedUp.current.has(p));
    const batch = ++pairBatch.current;
    if (missing.length === 0) {
      setPendingPairs(false);
      return;
    }
    setPendingPairs(true);
    void (async () => {
      for (const pair of missing) {
        if (batch !== pairBatch.current) return;
        const [currency = "", date = ""] = pair.split("|");
        try {
          lookedUp.current.set(pair, (await nbpRatePreviousDay(currency, date)).rate);
        } catch (caught) {
          console.warn(`T-1 lookup failed for ${pair}:`, caught);
          lookedUp.current.set(pair, null);
        }
      }
      if (batch !== pairBatch.current || !mounted.current) return;
      setFxT1(Object.fromEntries(lookedUp.current));
      setPendingPairs(false);
    })();
  }, [pairList]);

  const loading = options.loading || session === null || pendingPrices > 0 || pendingPairs;

  const change = useCallback((update: (f: SessionFormTexts) => SessionFormTexts) => {
    setForm(update);
    setResult(null);
  }, []);

  const calculate = useCallback(() => {
    if (loading || !session || !session.plan || session.plan.status !== "ok") return;
    if (session.preview.blockers.length > 0 || session.fingerprint === null) return;
    setResult({
      output: session.plan,
      fingerprint: session.fingerprint,
      pricesAsOf: session.pricesAsOf,
    });
  }, [loading, session]);

  return {
    form,
    setDoplata: (text) => change((f) => ({ ...f, doplata: text })),
    setTolerance: (next) =>
      change((f) => ({
        ...f,
        ...next,
        threshold:
          next.preset !== undefined && next.threshold === undefined
            ? DEFAULT_THRESHOLDS[next.preset]
            : (next.threshold ?? f.threshold),
      })),
    setPriceOverride: (ticker, text) =>
      change((f) => ({ ...f, priceOverrides: withKey(f.priceOverrides, ticker, text) })),
    setAvgPriceOverride: (key, text) =>
      change((f) => ({ ...f, avgPriceOverrides: withKey(f.avgPriceOverrides, key, text) })),
    session,
    result,
    stale: result !== null && session?.fingerprint !== result.fingerprint,
    calculate,
    loading,
    error,
  };
}
