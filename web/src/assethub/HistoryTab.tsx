// "Historia Transakcji": the asset's purchases, sales, corrections and dividends, newest first,
// with the NBP T-1 rate of foreign rows and the edit, split and delete panels.
import type { Account, AssetHubDetails, HistoryRow, ManagementMode, SubPortfolio } from "../core";
import { formatDatePl } from "../lib/format/dates";
import { Button } from "../ui";
import { formatNumberPl } from "./fx";
import { HistoryDeleteDialog } from "./HistoryDeleteDialog";
import { HistoryEditPanel } from "./HistoryEditPanel";
import { HistorySplitPanel } from "./HistorySplitPanel";
import { useHistoryTab } from "./use-history-tab";
import { useTaxFxRates } from "./use-tax-fx-rates";

export interface HistoryTabProps {
  details: AssetHubDetails;
  mode: ManagementMode;
  rows: HistoryRow[];
  loading: boolean;
  reload: () => void;
  accounts: Account[];
  subPortfolios: SubPortfolio[];
}

export function HistoryTab(props: HistoryTabProps) {
  const { details, rows } = props;
  const granular = props.mode === "GRANULAR";
  const taxRates = useTaxFxRates(rows);
  const [state, dispatch] = useHistoryTab();

  // A row that is gone from the list cannot stay open.
  const edit = state.edit && rows.some((r) => r.id === state.edit?.row.id) ? state.edit : null;
  const split = state.split && rows.some((r) => r.id === state.split?.id) ? state.split : null;

  const showPnl = details.isManual && details.latestManualClose !== null;
  const latestClose = Number(details.latestManualClose?.close ?? "0");

  if (props.loading && rows.length === 0) return <p>Ładowanie...</p>;
  if (rows.length === 0) {
    return (
      <p data-testid="history-empty-state" className="text-sm text-muted-foreground">
        Brak transakcji dla tego aktywa.
      </p>
    );
  }

  return (
    <div className="flex flex-col gap-3">
      <div className="overflow-x-auto">
        <table className="w-full text-sm">
          <thead>
            <tr className="text-left">
              <th>Data</th>
              <th>Typ</th>
              <th>Cena</th>
              <th>Ilość</th>
              <th>Konto</th>
              {showPnl ? <th>P&amp;L</th> : null}
              <th>Akcje</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => {
              const rate = taxRates.get(row.id);
              const pnl =
                showPnl && row.type !== "DIVIDEND"
                  ? (latestClose - Number(row.price)) * Number(row.quantity)
                  : null;
              return (
                <tr key={row.id} data-testid={`history-tx-row-${row.id}`} className="border-t">
                  <td>{new Date(row.date).toLocaleDateString("pl-PL")}</td>
                  <td>{row.type === "DIVIDEND" ? "Dywidenda" : row.type}</td>
                  <td data-testid={`history-tx-price-${row.id}`}>
                    {row.type === "DIVIDEND"
                      ? `${formatNumberPl(row.netAmount ?? row.price, 0, 10)} ${row.currency}`
                      : formatNumberPl(row.price, 0, 10)}
                    {row.currency !== "PLN" ? (
                      <div
                        data-testid={`history-tx-tax-fx-${row.id}`}
                        className="text-xs text-muted-foreground"
                        title={rate === "missing" ? "Brak kursu NBP — spróbuj później" : undefined}
                      >
                        {rate === undefined
                          ? "NBP T-1: …"
                          : rate === "missing"
                            ? "NBP T-1: —"
                            : `NBP T-1: ${formatNumberPl(rate.rate, 4)} (${formatDatePl(rate.date)})`}
                      </div>
                    ) : null}
                  </td>
                  <td>{row.type === "DIVIDEND" ? "—" : formatNumberPl(row.quantity, 0, 10)}</td>
                  <td data-testid={`history-tx-account-${row.id}`}>
                    {row.accountName ?? row.accountId}
                  </td>
                  {showPnl ? (
                    <td
                      className={
                        pnl === null
                          ? ""
                          : pnl > 0
                            ? "text-success"
                            : pnl < 0
                              ? "text-destructive"
                              : ""
                      }
                    >
                      {pnl === null ? "" : formatNumberPl(pnl, 2)}
                    </td>
                  ) : null}
                  <td className="flex gap-1">
                    <Button
                      size="sm"
                      variant="ghost"
                      data-testid={`history-edit-btn-${row.id}`}
                      onClick={() => {
                        dispatch({ type: "openEdit", row });
                      }}
                    >
                      Edytuj
                    </Button>
                    {row.type === "BUY" ? (
                      <Button
                        size="sm"
                        variant="ghost"
                        data-testid={`history-split-btn-${row.id}`}
                        onClick={() => {
                          dispatch({ type: "openSplit", row });
                        }}
                      >
                        Podziel
                      </Button>
                    ) : null}
                    <Button
                      size="sm"
                      variant="ghost"
                      aria-label="Usuń transakcję"
                      data-testid={`history-delete-btn-${row.id}`}
                      onClick={() => {
                        dispatch({ type: "openDelete", row });
                      }}
                    >
                      ✕
                    </Button>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>

      {edit ? (
        <HistoryEditPanel
          {...state}
          edit={edit}
          dispatch={dispatch}
          details={details}
          accounts={props.accounts}
          subPortfolios={props.subPortfolios}
          granular={granular}
          reload={props.reload}
        />
      ) : null}
      {split ? (
        <HistorySplitPanel {...state} split={split} dispatch={dispatch} reload={props.reload} />
      ) : null}
      <HistoryDeleteDialog {...state} dispatch={dispatch} reload={props.reload} />
    </div>
  );
}
