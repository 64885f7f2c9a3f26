// The price, currency and NBP rate of a Quick Add purchase: typed, the latest price for today,
// or the close of an earlier day. The network lives here; the write itself is the core's.
import {
  isTreasuryBondTicker,
  type QuickAddTickerInfo,
  type ResolvedPurchasePrice,
  type SearchHit,
} from "../core";
import { historicalClose, hasPriceHistory } from "../market/closes";
import { isOwnSourced, MarketDataService } from "../market/market-data-service";
import { currentNbpRate, nbpMidOnOrBefore } from "../market/rates";

/** A failure that belongs to the price field: the form may move the focus there. */
export class QuickAddFieldError extends Error {
  readonly focusPrice: boolean;
  constructor(message: string, focusPrice: boolean) {
    super(message);
    this.name = "QuickAddFieldError";
    this.focusPrice = focusPrice;
  }
}

export function noSheetPriceMessage(ticker: string): string {
  return `Brak ceny ${ticker} — w swoim arkuszu ustaw „tak” w kolumnie Aktywny przy tym tickerze albo wpisz cenę ręcznie`;
}

/**
 * The listing currency of the ticker: that of its cached price, else the stored asset's (or
 * none when it has none), else the hit's, else none.
 */
export function listingCurrencyOf(
  info: QuickAddTickerInfo | null,
  hit: SearchHit | null,
): string | null {
  if (info?.cachedCurrency) return info.cachedCurrency;
  if (info?.asset) return info.asset.currency || null;
  return hit?.currency || null;
}

function missingCurrency(ticker: string): QuickAddFieldError {
  return new QuickAddFieldError(
    `Nie udało się ustalić waluty ${ticker} — nie zapisano transakcji`,
    false,
  );
}

/** A purchase on a completed day: the typed price or the day's close, and that day's NBP rate. */
export async function resolvePastPurchase(
  ticker: string,
  date: string,
  typed: string | null,
  currency: string | null,
  hit: SearchHit | null,
  info: QuickAddTickerInfo | null,
): Promise<ResolvedPurchasePrice> {
  let price = typed;
  let closeDate: string | null = null;
  if (price === null && isTreasuryBondTicker(ticker)) {
    price = "100";
    currency = "PLN";
  }
  if (price === null) {
    const noClose = new QuickAddFieldError(
      `Nie znaleziono ceny zamknięcia dla ${date} — wpisz cenę ręcznie`,
      true,
    );
    const stored = info?.asset ?? null;
    const asset = stored
      ? { ticker: stored.ticker, type: stored.type, metadata: { isManual: stored.isManual } }
      : hit
        ? { ticker, type: hit.type, metadata: { currency: hit.currency } }
        : null;
    if (!asset) throw noClose;
    if (!isOwnSourced(asset) && ((stored?.isManual ?? false) || !hasPriceHistory(ticker))) {
      throw noClose;
    }
    let close;
    try {
      close = await historicalClose(ticker, date);
    } catch (error) {
      console.error("Quick Add close lookup failed:", error);
      throw noClose;
    }
    if (!close) throw noClose;
    price = close.close;
    currency = close.currency;
    closeDate = close.date;
  }
  if (!currency) throw missingCurrency(ticker);
  let rate: string;
  try {
    rate = await nbpMidOnOrBefore(currency, date);
  } catch (error) {
    console.error("Quick Add FX lookup failed:", error);
    throw new QuickAddFieldError(
      `Brak kursu NBP ${currency} dla ${date} — spróbuj ponownie później`,
      false,
    );
  }
  return { price, currency, fxRate: rate, closeDate, fetched: false };
}

/** A purchase dated today: the typed price or the latest one, and the current NBP rate. */
export async function resolveTodayPurchase(
  ticker: string,
  typed: string | null,
  currency: string | null,
  hit: SearchHit | null,
): Promise<ResolvedPurchasePrice> {
  let price: string;
  let fetched = false;
  if (typed !== null) {
    if (!currency) throw missingCurrency(ticker);
    price = typed;
  } else {
    const catalogHit = hit?.source === "catalog";
    let latest;
    try {
      latest = await MarketDataService.getInstance().getLatestPrice(
        ticker,
        hit ? { type: hit.type } : undefined,
      );
    } catch (error) {
      console.error("Quick Add price lookup failed:", error);
      throw new QuickAddFieldError(
        catalogHit
          ? noSheetPriceMessage(ticker)
          : `Nie udało się pobrać ceny ${ticker} — wpisz cenę ręcznie`,
        true,
      );
    }
    if (latest.stale) {
      throw new QuickAddFieldError(
        catalogHit
          ? noSheetPriceMessage(ticker)
          : `Brak aktualnej ceny ${ticker} — wpisz cenę ręcznie`,
        false,
      );
    }
    price = String(latest.price);
    currency = latest.currency;
    fetched = true;
  }
  let rate: string;
  try {
    rate = await currentNbpRate(currency);
  } catch (error) {
    console.error("Quick Add FX lookup failed:", error);
    throw new QuickAddFieldError(`Brak kursu NBP ${currency} — nie zapisano transakcji`, false);
  }
  return { price, currency, fxRate: rate, closeDate: null, fetched };
}

/**
 * The NBP rate of a manual entry, which is dated now: the current rate of its currency, none
 * for PLN. Without one nothing is written: rate 1 would count a foreign value as zloty.
 */
export async function resolveManualRate(currency: string): Promise<string | null> {
  if (currency === "PLN") return null;
  try {
    return await currentNbpRate(currency);
  } catch (error) {
    console.error("Quick Add FX lookup failed:", error);
    throw new QuickAddFieldError(`Brak kursu NBP ${currency} — nie zapisano transakcji`, false);
  }
}
