// The start page: what the opened database holds.
import type { DatabaseSummary } from "../core";

export function App({ summary }: { summary: DatabaseSummary }) {
  return (
    <main className="start-page">
      <h1>Kwintar</h1>
      <p>
        Instrumenty: <span data-testid="asset-count">{summary.assets}</span>
      </p>
      <p>
        Konta: <span data-testid="account-count">{summary.accounts}</span>
      </p>
    </main>
  );
}
