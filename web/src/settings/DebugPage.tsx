// The developer diagnostics page at "/debug": database counts, the net-worth state and its sanity
// check, an instrument search, the Quick Add form and the NBP connection test with the rate cache.
// Its texts are in English.
import { CheckCircle2, Loader2, TriangleAlert, XCircle } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { APP_VERSION } from "../lib/version";
import type { DiagnosticsCounts, SearchHit } from "../core";
import {
  flushSave,
  getQueryDb,
  initializeDatabase,
  isDatabaseInitialized,
  isDatabaseInitializing,
  isoDateUtc,
} from "../lib/db";
import { formatMoney } from "../lib/format/money";
import { useNetWorth, type UseNetWorth } from "../networth";
import { MarketDataService } from "../market/market-data-service";
import { NbpClient } from "../market/nbp-client";
import { QuickAddForm } from "../quickadd";
import { Badge, BaseCard, Button, Input, Label } from "../ui";

/** The only currency text that may reach an NBP path or a cache key. */
export const CURRENCY_CODE_PATTERN = /^[A-Z]{3}$/;

type TestResult =
  | { success: true; rate: string; responseTime: number }
  | { success: false; responseTime: number; error: string };

type CacheStatus = ReturnType<NbpClient["getCacheStatus"]>;

const EMPTY_COUNTS: DiagnosticsCounts = {
  accounts: 0,
  assets: 0,
  transactions: 0,
  marketCache: 0,
  externalAssets: 0,
  assetsByType: {},
};

export function StatusIcon({ status }: { status: "success" | "error" | "warning" }) {
  if (status === "success") return <CheckCircle2 className="size-4 text-green-600" aria-hidden />;
  if (status === "error") return <XCircle className="size-4 text-red-600" aria-hidden />;
  return <TriangleAlert className="size-4 text-yellow-500" aria-hidden />;
}

async function waitForDatabase(): Promise<void> {
  let logged = false;
  while (isDatabaseInitializing()) {
    if (!logged) console.info("[DEBUG] Database is currently initializing, waiting...");
    logged = true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (!isDatabaseInitialized()) {
    console.info("[DEBUG] Database not initialized, initializing...");
    await initializeDatabase();
  }
}

/** Checks the typed code before it may enter a request path or a cache key. */
export async function testNbpConnection(
  client: Pick<NbpClient, "testConnection">,
  code: string,
): Promise<TestResult> {
  if (!CURRENCY_CODE_PATTERN.test(code)) {
    return { success: false, responseTime: 0, error: "Invalid currency code" };
  }
  try {
    return await client.testConnection(code);
  } catch (error) {
    const message = error instanceof Error && error.message ? error.message : "Unknown error";
    return { success: false, responseTime: 0, error: message };
  }
}

function useCounts(): DiagnosticsCounts {
  const [counts, setCounts] = useState<DiagnosticsCounts>(EMPTY_COUNTS);
  useEffect(() => {
    let alive = true;
    void (async () => {
      try {
        await waitForDatabase();
        const read = getQueryDb().diagnosticsCounts();
        if (alive) setCounts(read);
      } catch (error) {
        console.error("Failed to get asset stats:", error);
      }
    })();
    return () => {
      alive = false;
    };
  }, []);
  return counts;
}

/** Adds a found instrument as an asset at once; false (logged) when it cannot be stored. */
async function addHit(hit: SearchHit): Promise<boolean> {
  try {
    await MarketDataService.getInstance().saveExternalAsset(hit);
    console.info(`Added asset: ${hit.ticker} - ${hit.name}`);
    return true;
  } catch (error) {
    console.error("Failed to add asset:", error);
    return false;
  }
}

function SearchCard() {
  const [query, setQuery] = useState("");
  const [results, setResults] = useState<SearchHit[]>([]);
  const [searching, setSearching] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(timer.current), []);

  const onChange = (value: string) => {
    setQuery(value);
    clearTimeout(timer.current);
    if (value.trim().length < 2) {
      setResults([]);
      setSearching(false);
      return;
    }
    setSearching(true);
    timer.current = setTimeout(() => {
      try {
        setResults(MarketDataService.getInstance().search(value.trim()));
      } catch (error) {
        console.error("Search failed:", error);
        setResults([]);
      } finally {
        setSearching(false);
      }
    }, 300);
  };

  return (
    <BaseCard title="Asset Search & Discovery" data-testid="debug-search">
      <Input
        aria-label="Search for assets"
        placeholder="Search for assets (ticker or name)..."
        value={query}
        onChange={(event) => onChange(event.target.value)}
      />
      {searching && (
        <p className="mt-2 flex items-center gap-2 text-sm">
          <Loader2 className="size-4 animate-spin" aria-hidden /> Searching...
        </p>
      )}
      {results.length > 0 && (
        <div className="mt-3 space-y-1 text-sm">
          <h4 className="font-medium">Search Results</h4>
          {results.map((hit) => (
            <div
              key={hit.ticker}
              data-testid="debug-search-hit"
              className="flex items-center justify-between gap-2"
            >
              <span>{[hit.ticker, hit.name, hit.type, hit.currency].join(" • ")}</span>
              <Button
                size="sm"
                variant="outline"
                data-testid={`debug-search-add-${hit.ticker}`}
                onClick={() => {
                  void (async () => {
                    if (!(await addHit(hit))) return;
                    setQuery("");
                    setResults([]);
                    // The counts are read when the page opens: it is opened again once saved.
                    await flushSave();
                    window.location.reload();
                  })();
                }}
              >
                Add
              </Button>
            </div>
          ))}
        </div>
      )}
    </BaseCard>
  );
}

function CurrencyCard() {
  const client = NbpClient.getInstance();
  const [code, setCode] = useState("USD");
  const [date, setDate] = useState(() => isoDateUtc(new Date()));
  const [testing, setTesting] = useState(false);
  const [result, setResult] = useState<TestResult | null>(null);
  // Read once when the page opens; the routes render only once the database is open.
  const [cache, setCache] = useState<CacheStatus | null>(() => {
    try {
      return client.getCacheStatus();
    } catch (error) {
      console.error("Failed to load cache status:", error);
      return null;
    }
  });

  const test = async () => {
    setTesting(true);
    try {
      setResult(await testNbpConnection(client, code));
      setCache(client.getCacheStatus());
    } finally {
      setTesting(false);
    }
  };

  const clear = async () => {
    try {
      await client.clearCache();
      setCache(client.getCacheStatus());
    } catch (error) {
      console.error("Failed to clear cache:", error);
    }
  };

  return (
    <BaseCard title="Currency Integration Diagnostics" data-testid="debug-currency">
      <div className="grid gap-3 sm:grid-cols-2">
        <div className="space-y-1">
          <Label htmlFor="debug-currency-code">Currency Code</Label>
          <Input
            id="debug-currency-code"
            data-testid="debug-currency-code"
            placeholder="USD, EUR, CHF, GBP"
            value={code}
            onChange={(event) => setCode(event.target.value.toUpperCase())}
          />
        </div>
        <div className="space-y-1">
          <Label htmlFor="debug-currency-date">Date</Label>
          <Input
            id="debug-currency-date"
            type="date"
            value={date}
            onChange={(event) => setDate(event.target.value)}
          />
        </div>
      </div>
      <div className="mt-3 flex flex-wrap gap-2">
        <Button data-testid="debug-test-nbp" disabled={testing} onClick={() => void test()}>
          {testing && <Loader2 className="animate-spin" aria-hidden />}
          Test NBP Connection
        </Button>
        <Button variant="outline" data-testid="debug-clear-cache" onClick={() => void clear()}>
          Clear Cache
        </Button>
      </div>
      {result && (
        <div data-testid="debug-test-results" className="mt-4 space-y-2 text-sm">
          <h4 className="font-medium">Test Results</h4>
          <div>
            <div className="font-medium">Connection Status</div>
            <p className="flex items-center gap-2">
              <StatusIcon status={result.success ? "success" : "error"} />
              {result.success ? "✅ Connected successfully" : "❌ Connection failed"}
            </p>
            {!result.success && <p data-testid="debug-test-error">Error: {result.error}</p>}
          </div>
          <div>
            <div className="font-medium">Performance</div>
            <p>Response Time: {result.responseTime}ms</p>
            {result.success && <p>Exchange Rate: {Number(result.rate).toFixed(4)}</p>}
          </div>
        </div>
      )}
      {cache && (
        <div data-testid="debug-cache" className="mt-4 space-y-2 text-sm">
          <h4 className="font-medium">FX Rate Cache Status</h4>
          <div>
            <div className="font-medium">Summary</div>
            <p>Total Cached Rates: {cache.totalCached}</p>
            <p>Cache Age: Varies by rate</p>
          </div>
          <div>
            <div className="font-medium">Cached Rates</div>
            {cache.fxRates.length === 0 ? (
              <p>No cached rates</p>
            ) : (
              cache.fxRates.map((entry) => (
                <p key={entry.ticker}>
                  {entry.ticker}: {Number(entry.rate).toFixed(4)}
                </p>
              ))
            )}
          </div>
        </div>
      )}
      <div className="mt-4 rounded-lg bg-muted p-3 text-xs">
        <div className="font-medium">How to Use</div>
        <ul className="list-disc pl-4">
          <li>Enter a currency code (USD, EUR, CHF, GBP)</li>
          <li>Select a date to test historical rates or leave as today for current rates</li>
          <li>Click &quot;Test NBP Connection&quot; to verify API connectivity</li>
          <li>Check cache status to see stored exchange rates</li>
          <li>Use &quot;Clear Cache&quot; to remove all stored FX rates</li>
          <li>Weekend dates will automatically look back to the last available rate</li>
        </ul>
      </div>
    </BaseCard>
  );
}

function SanityCheckCard({ netWorth }: { netWorth: UseNetWorth }) {
  const { breakdown, loading, error, engine } = netWorth;
  const validation = breakdown ? engine.validateNetWorthCalculation(breakdown) : null;
  let body;
  if (loading && !breakdown) {
    body = <p>Loading net worth data...</p>;
  } else if (error) {
    body = <p data-testid="debug-sanity-error">Error: {error}</p>;
  } else if (breakdown) {
    const valid = validation?.isValid ?? false;
    body = (
      <div className="space-y-3 text-sm">
        <div>
          <div className="font-medium">Calculation Integrity:</div>
          <p className="flex items-center gap-2" data-testid="debug-sanity-status">
            <StatusIcon status={valid ? "success" : "error"} />
            {valid ? "✅ All calculations valid" : "❌ Validation errors found"}
          </p>
          {validation?.errors.map((message) => (
            <p key={message}>• {message}</p>
          ))}
        </div>
        <div className="grid gap-2 sm:grid-cols-3">
          {(
            [
              ["Total Assets", breakdown.totalAssets.amount],
              ["Total Liabilities", breakdown.totalLiabilities.amount],
              ["Net Worth", breakdown.totalNetWorth.amount],
            ] as const
          ).map(([label, amount]) => (
            <div key={label} className="rounded-lg bg-muted p-2">
              <div className="text-xs text-muted-foreground">{label}</div>
              <div className="font-medium">{formatMoney(amount, "PLN")}</div>
            </div>
          ))}
        </div>
        <div>
          <div className="font-medium">Detailed Breakdown:</div>
          <div className="font-medium">Cash Positions:</div>
          {breakdown.cashBreakdown.map((cash) => (
            <p key={cash.account.id}>
              {cash.account.name}: {formatMoney(cash.balance.amount, cash.balance.currency)}
            </p>
          ))}
          <div className="font-medium">Asset Positions:</div>
          {breakdown.assetValuation.positions
            .filter((position) => position.currentTotalValue)
            .map((position) => (
              <p key={position.asset.id}>
                {position.asset.ticker}: {position.quantity} shares @{" "}
                {position.currentPrice
                  ? formatMoney(position.currentPrice.amount, position.currentPrice.currency)
                  : "N/A"}{" "}
                ={" "}
                {position.currentTotalValue &&
                  formatMoney(
                    position.currentTotalValue.amount,
                    position.currentTotalValue.currency,
                  )}
              </p>
            ))}
        </div>
      </div>
    );
  }
  return (
    <BaseCard title="Net Worth Sanity Check" data-testid="debug-sanity">
      <h4 className="mb-2 font-medium">Net Worth Calculation Verification</h4>
      {body}
    </BaseCard>
  );
}

export function DebugPage() {
  const counts = useCounts();
  const netWorth = useNetWorth(null);
  const valued =
    netWorth.breakdown?.assetValuation.positions.filter((position) => position.currentTotalValue)
      .length ?? 0;
  const types = Object.entries(counts.assetsByType);
  return (
    <div data-testid="debug-page" className="space-y-4">
      <div>
        <h2 className="text-2xl font-bold">Debug Page</h2>
        <p className="text-sm text-muted-foreground">System diagnostics and testing tools</p>
        <Badge variant="outline">v{APP_VERSION}</Badge>
      </div>
      <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-4">
        <BaseCard title="Database" data-testid="debug-database">
          <p>Accounts: {counts.accounts}</p>
          <p>Assets: {counts.assets}</p>
          <p>Transactions: {counts.transactions}</p>
          <p>Market Cache: {counts.marketCache}</p>
        </BaseCard>
        <BaseCard title="Assets">
          <p>Total: {counts.assets}</p>
          <p>External: {counts.externalAssets}</p>
          <p>
            Types:{" "}
            {types.length === 0 ? "None" : types.map(([type, n]) => `${type}(${n})`).join(", ")}
          </p>
        </BaseCard>
        <BaseCard title="Net Worth" data-testid="debug-net-worth">
          <p>Status: {netWorth.loading ? "Calculating..." : "Ready"}</p>
          <p>Positions: {valued}</p>
          <p>Engine: {netWorth.breakdown ? "Ready" : "Not loaded"}</p>
        </BaseCard>
        <BaseCard title="Health" data-testid="debug-health">
          {netWorth.error ? (
            <p className="flex items-center gap-2">
              <StatusIcon status="error" /> Error: {netWorth.error}
            </p>
          ) : (
            <p className="flex items-center gap-2">
              <StatusIcon status="success" /> Healthy
            </p>
          )}
        </BaseCard>
      </div>
      <SearchCard />
      <BaseCard title="Quick Add Transaction" data-testid="debug-quick-add">
        <QuickAddForm />
      </BaseCard>
      <SanityCheckCard netWorth={netWorth} />
      <CurrencyCard />
    </div>
  );
}
