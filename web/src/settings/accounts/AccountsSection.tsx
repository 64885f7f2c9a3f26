// The settings section "Twoje Konta": the account list with its add, edit and delete dialogs.
import { Pencil, Plus, Trash2 } from "lucide-react";
import { useState } from "react";
import { Link } from "react-router";
import type { Account, AccountFormInput } from "../../core";
import { useAccounts } from "../../lib/accounts";
import { useRetirementLimits } from "../../limits/use-retirement-limits";
import { Badge, Button } from "../../ui";
import { DeleteWithReasonDialog } from "../DeleteWithReasonDialog";
import { AccountDialog, EMPTY_ACCOUNT_FORM } from "./AccountDialog";
import { accountCountLabel, accountTypeBadgeVariant } from "./labels";

const GENERAL_ACCOUNT = "Ogólne";
const DELETE_FAILED = "Nie udało się usunąć konta";

function formOf(account: Account): AccountFormInput {
  return {
    name: account.name,
    institution: account.institution,
    type: account.type,
    currency: account.currency,
    ikzeBusiness: account.ikzeBusiness === 1,
    okiLimit: account.okiLimit?.replace(".", ",") ?? "",
    limits: {},
  };
}

export function AccountsSection() {
  const { accounts, loading, addAccount, updateAccount, deleteAccount } = useAccounts();
  const { limits } = useRetirementLimits();
  const [adding, setAdding] = useState(false);
  const [editing, setEditing] = useState<Account | null>(null);
  const [deleting, setDeleting] = useState<Account | null>(null);

  if (loading) return <p className="text-sm text-muted-foreground">Ładowanie kont...</p>;

  return (
    <div className="flex flex-col gap-4" data-testid="accounts-section">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p className="text-sm text-muted-foreground" data-testid="accounts-count">
          {accountCountLabel(accounts.length)}
        </p>
        <Button data-testid="add-account-btn" onClick={() => setAdding(true)}>
          <Plus aria-hidden="true" />
          Dodaj konto
        </Button>
      </div>

      {accounts.length === 0 ? (
        <p className="text-sm text-muted-foreground">Brak kont. Dodaj pierwsze konto powyżej.</p>
      ) : (
        <ul className="flex flex-col gap-2" data-testid="accounts-list-settings">
          {accounts.map((account) => (
            <li
              key={account.id}
              data-testid={`account-row-${account.id}`}
              className="flex items-center gap-3 rounded-lg border p-3"
            >
              <div className="flex min-w-0 flex-1 flex-col gap-1">
                {account.type === "LIABILITY" ? (
                  <span className="truncate font-medium">{account.name}</span>
                ) : (
                  <Link
                    to={`/portfolio?account=${encodeURIComponent(account.id)}`}
                    data-testid={`account-link-${account.id}`}
                    className="truncate font-medium hover:underline"
                  >
                    {account.name}
                  </Link>
                )}
                <span className="flex flex-wrap items-center gap-1.5 text-sm text-muted-foreground">
                  {account.institution} · {account.currency}
                  <Badge variant={accountTypeBadgeVariant(account.type)}>{account.type}</Badge>
                </span>
              </div>
              <Button
                variant="outline"
                size="icon"
                aria-label={`Edytuj konto ${account.name}`}
                data-testid={`edit-account-${account.id}`}
                onClick={() => setEditing(account)}
              >
                <Pencil aria-hidden="true" />
              </Button>
              {account.name !== GENERAL_ACCOUNT && (
                <Button
                  variant="destructive"
                  size="icon"
                  aria-label={`Usuń konto ${account.name}`}
                  data-testid={`delete-account-${account.id}`}
                  onClick={() => setDeleting(account)}
                >
                  <Trash2 aria-hidden="true" />
                </Button>
              )}
            </li>
          ))}
        </ul>
      )}

      <AccountDialog
        open={adding}
        title="Dodaj konto"
        initial={EMPTY_ACCOUNT_FORM}
        storedLimits={limits}
        onSave={(values, sentLimits) => addAccount(values, sentLimits)}
        onClose={() => setAdding(false)}
      />
      <AccountDialog
        open={editing !== null}
        title="Edytuj konto"
        initial={editing ? formOf(editing) : EMPTY_ACCOUNT_FORM}
        storedLimits={limits}
        onSave={(values, sentLimits) =>
          editing
            ? updateAccount(editing.id, values, sentLimits)
            : Promise.resolve({ success: false, error: "Błąd zapisu" })
        }
        onClose={() => setEditing(null)}
      />

      <DeleteWithReasonDialog
        target={deleting}
        onClose={() => setDeleting(null)}
        onDelete={(account) => deleteAccount(account.id)}
        failedText={DELETE_FAILED}
        title="Usuń konto"
        confirmTestId="confirm-delete-account"
        contentTestId="delete-account-dialog"
        errorTestId="delete-account-error"
      >
        Czy na pewno chcesz usunąć konto „{deleting?.name}”? Tej operacji nie można cofnąć.
      </DeleteWithReasonDialog>
    </div>
  );
}
