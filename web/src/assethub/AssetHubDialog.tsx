// The per-asset dialog: settings with the quick operations, the transaction history and the
// holdings per account. Every rule about what is written is the core's; this holds the forms.
import { useCallback, useRef, useState } from "react";
import { assetHubDetails, assetHubHistory, type AssetHubDetails, type HistoryRow } from "../core";
import { useAccounts, useSubPortfolios } from "../lib/accounts";
import { useNetWorth } from "../networth";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogHeader,
  DialogTitle,
  Tabs,
  TabsContent,
  TabsList,
  TabsTrigger,
} from "../ui";
import { HistoryTab } from "./HistoryTab";
import { InventoryTab } from "./InventoryTab";
import { QuickOperations } from "./QuickOperations";
import { SettingsTab } from "./SettingsTab";
import { useAssetSettings } from "./use-asset-settings";

export interface AssetHubDialogProps {
  assetId: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onSuccess?: () => void;
}

type Tab = "settings" | "history" | "inventory";

function readDetails(assetId: string): AssetHubDetails | null {
  try {
    return assetHubDetails(assetId);
  } catch (error) {
    console.error("Asset Hub details failed:", error);
    return null;
  }
}

export function AssetHubDialog(props: AssetHubDialogProps) {
  // The body mounts on every opening, so each one starts from the stored asset.
  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange}>
      {props.open ? <AssetHubBody key={props.assetId} {...props} /> : null}
    </Dialog>
  );
}

function AssetHubBody({ assetId, onOpenChange, onSuccess }: AssetHubDialogProps) {
  const [details] = useState<AssetHubDetails | null>(() => readDetails(assetId));
  const [tab, setTab] = useState<Tab>("settings");
  const [history, setHistory] = useState<HistoryRow[]>([]);
  const [historyLoading, setHistoryLoading] = useState(false);
  const valueInput = useRef<HTMLInputElement>(null);
  const { accounts, loading: accountsLoading } = useAccounts();
  const { subPortfolios } = useSubPortfolios();
  const settings = useAssetSettings(details, subPortfolios.length);
  const { form } = settings;
  // The holdings per account that the quick operations and "Stan" read.
  const { breakdown } = useNetWorth(null);
  const inventory = breakdown?.inventory[assetId] ?? null;

  const reloadHistory = useCallback(() => {
    setHistoryLoading(true);
    try {
      setHistory(assetHubHistory(assetId));
    } catch (failure) {
      // The list stays as it was.
      console.error("Asset Hub history failed:", failure);
    } finally {
      setHistoryLoading(false);
    }
  }, [assetId]);

  const changeTab = (next: Tab) => {
    setTab(next);
    if (next === "history") reloadHistory();
  };

  if (!details || !form) {
    return (
      <DialogContent>
        <DialogTitle>Asset Hub</DialogTitle>
        <DialogDescription>Nie znaleziono aktywa.</DialogDescription>
      </DialogContent>
    );
  }

  const asset = details.asset;

  return (
    <DialogContent
      className="max-h-[90vh] overflow-y-auto sm:max-w-3xl"
      onOpenAutoFocus={(event) => {
        if (!valueInput.current || valueInput.current.disabled) return;
        event.preventDefault();
        valueInput.current.focus();
      }}
    >
      <DialogHeader>
        <DialogTitle>Asset Hub: {asset.name}</DialogTitle>
        <DialogDescription className="sr-only">
          Zarządzaj ustawieniami, wyceną i historią transakcji dla {asset.name}.
        </DialogDescription>
      </DialogHeader>
      <Tabs value={tab} onValueChange={(v) => changeTab(v as Tab)} data-testid="asset-hub-tabs">
        <TabsList>
          <TabsTrigger value="settings" data-testid="tab-settings">
            Ustawienia
          </TabsTrigger>
          <TabsTrigger value="history" data-testid="tab-history">
            Historia Transakcji
          </TabsTrigger>
          <TabsTrigger value="inventory" data-testid="tab-inventory">
            Stan
          </TabsTrigger>
        </TabsList>
        <SettingsTab
          details={details}
          form={form}
          settings={settings}
          subPortfolios={subPortfolios}
          valueInput={valueInput}
          onSave={() =>
            void settings.save(() => {
              onOpenChange(false);
              onSuccess?.();
            })
          }
        >
          <QuickOperations
            details={details}
            mode={form.mode}
            accounts={accounts}
            accountsLoading={accountsLoading}
            subPortfolios={subPortfolios}
            inventory={inventory}
            history={history}
            historyLoading={historyLoading}
            reloadHistory={reloadHistory}
            onSuccess={() => {
              if (tab === "history") reloadHistory();
              onSuccess?.();
            }}
          />
        </SettingsTab>
        <TabsContent value="history">
          <HistoryTab
            details={details}
            mode={form.mode}
            rows={history}
            loading={historyLoading}
            reload={reloadHistory}
            accounts={accounts}
            subPortfolios={subPortfolios}
          />
        </TabsContent>
        <TabsContent value="inventory">
          <InventoryTab details={details} accounts={accounts} entry={inventory} />
        </TabsContent>
      </Tabs>
    </DialogContent>
  );
}
