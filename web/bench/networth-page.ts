// The page side of the net-worth bench: the built module behind the page's own seam wrappers,
// timed from the question of which prices are needed to the breakdown.
import {
  calculateNetWorth,
  loadCore,
  migrate,
  netWorthPriceRequests,
  openImage,
} from "../src/core";
import type { PriceAnswer } from "../src/core";
import { startCoreCompile } from "../src/core/module-compile";

export interface NetWorthBenchArgs {
  /** Calculations before the timed ones: V8 optimises the module's hot functions lazily. */
  warmups: number;
  runs: number;
  today: string;
  now: number;
  /** The answers the market data service would give, by ticker. */
  answers: Record<string, PriceAnswer>;
}

declare global {
  interface Window {
    /** The time of every calculation, warm-ups first. */
    kwintarNetWorthBench?: (args: NetWorthBenchArgs) => Promise<number[]>;
  }
}

// As the page's own start does, before anything else.
startCoreCompile();

window.kwintarNetWorthBench = async ({ warmups, runs, today, now, answers }) => {
  await loadCore();
  const image = await fetch("/networth.db");
  openImage(new Uint8Array(await image.arrayBuffer()));
  const times: number[] = [];
  for (let run = 0; run < warmups + runs; run += 1) {
    // A write first (a migration with nothing to do): each run reads its rows afresh, as the
    // first calculation after a change does.
    migrate();
    const start = performance.now();
    const prices: Record<string, PriceAnswer> = {};
    for (const ticker of netWorthPriceRequests(null)) prices[ticker] = answers[ticker] ?? null;
    const result = calculateNetWorth({ subPortfolioId: null, today, now, prices });
    if (!result.validation.isValid) throw new Error(result.validation.errors.join("; "));
    times.push(performance.now() - start);
  }
  return times;
};
