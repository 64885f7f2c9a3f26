// "Stan": the asset's units per account from the net worth's inventory, and the move of all its
// transactions on one account to another.
import { useState } from "react";
import {
  countAssetTransactionsOnAccount,
  moveAssetToAccount,
  type Account,
  type AssetHubDetails,
  type InventoryEntry,
} from "../core";
import { mutateDatabase } from "../lib/db";
import { Button, Field, FieldError, Select } from "../ui";
import { formatNumberPl, messageOf } from "./fx";

export interface InventoryTabProps {
  details: AssetHubDetails;
  accounts: Account[];
  /** The asset's entry of the net worth the dialog holds; null until it comes. */
  entry: InventoryEntry | null;
}

export function InventoryTab({ details, accounts, entry }: InventoryTabProps) {
  const [editing, setEditing] = useState<string | null>(null);
  const [target, setTarget] = useState("");
  const [count, setCount] = useState(0);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const rows = (entry?.breakdown ?? []).filter((r) => Number(r.quantity) !== 0);
  const total = Number(entry?.totalQuantity ?? "0");
  const typeOf = (id: string) => accounts.find((a) => a.id === id)?.type;
  const movable = (id: string) => typeOf(id) !== "CASH" && typeOf(id) !== "LIABILITY";

  const openMove = (accountId: string) => {
    setEditing(accountId);
    setTarget("");
    setError(null);
    try {
      setCount(countAssetTransactionsOnAccount(details.asset.id, accountId));
    } catch {
      setCount(0);
    }
  };

  const save = async () => {
    if (!editing) return;
    setBusy(true);
    setError(null);
    try {
      await mutateDatabase(() => moveAssetToAccount(details.asset.id, editing, target, Date.now()));
      setEditing(null);
    } catch (failure) {
      setError(messageOf(failure, "Nie udało się zmienić konta."));
    } finally {
      setBusy(false);
    }
  };

  if (rows.length === 0) {
    return (
      <div data-testid="inventory-tab-content">
        <p data-testid="inventory-empty-state" className="text-sm text-muted-foreground">
          Brak posiadanych jednostek.
        </p>
      </div>
    );
  }

  return (
    <div data-testid="inventory-tab-content" className="overflow-x-auto">
      <table className="w-full text-sm">
        <thead>
          <tr className="text-left">
            <th>Konto</th>
            <th>Ilość</th>
            <th>Wartość (PLN)</th>
            <th>Udział</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {rows.flatMap((row) => {
            const quantity = Number(row.quantity);
            const share = total === 0 ? 0 : Math.abs((quantity / total) * 100);
            const lines = [
              <tr
                key={row.accountId}
                data-testid={`inventory-row-${row.accountId}`}
                className="border-t"
              >
                <td>{row.accountName}</td>
                <td className={quantity < 0 ? "text-destructive" : ""}>
                  {quantity < 0 ? "⚠ " : ""}
                  {formatNumberPl(row.quantity, 4)}
                </td>
                <td>{formatNumberPl(row.currentValue.amount, 2)}</td>
                <td>{formatNumberPl(share, 1)}%</td>
                <td>
                  {movable(row.accountId) ? (
                    <Button
                      size="sm"
                      variant="ghost"
                      aria-label={`Zmień konto: ${row.accountName}`}
                      data-testid={`inventory-edit-${row.accountId}`}
                      onClick={() => openMove(row.accountId)}
                    >
                      ✎
                    </Button>
                  ) : null}
                </td>
              </tr>,
            ];
            if (editing === row.accountId) {
              lines.push(
                <tr key={`${row.accountId}-move`}>
                  <td colSpan={5}>
                    <div data-testid="inventory-reassign-panel" className="flex flex-col gap-2 p-2">
                      <Field bare label="Konto docelowe" htmlFor="inventory-reassign-target">
                        <Select
                          id="inventory-reassign-target"
                          data-testid="inventory-reassign-target"
                          value={target}
                          onChange={(e) => setTarget(e.target.value)}
                        >
                          <option value="">Wybierz konto docelowe</option>
                          {accounts
                            .filter(
                              (a) =>
                                a.id !== editing && a.type !== "CASH" && a.type !== "LIABILITY",
                            )
                            .map((a) => (
                              <option key={a.id} value={a.id}>
                                {a.name}
                              </option>
                            ))}
                        </Select>
                      </Field>
                      <p data-testid="inventory-reassign-count" className="text-xs">
                        Zmieni konto w {count} transakcjach tego aktywa.
                      </p>
                      <FieldError message={error} />
                      <div className="flex gap-2">
                        <Button
                          size="sm"
                          data-testid="inventory-reassign-save"
                          disabled={busy || !target}
                          onClick={() => void save()}
                        >
                          {busy ? "Zapisywanie..." : "Zapisz"}
                        </Button>
                        <Button
                          size="sm"
                          variant="outline"
                          data-testid="inventory-reassign-cancel"
                          onClick={() => setEditing(null)}
                        >
                          Anuluj
                        </Button>
                      </div>
                    </div>
                  </td>
                </tr>,
              );
            }
            return lines;
          })}
        </tbody>
      </table>
    </div>
  );
}
