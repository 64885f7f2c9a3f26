// Settings section "Źródła cen": one card per own price source with its types, state and
// actions, the notice of types moved between sources, the held instruments without a source,
// and the buttons that add a source and import price history.
import { Pencil, Trash2 } from "lucide-react";
import { useState } from "react";
import { Link } from "react-router";
import { isDemoMode } from "../../lib/demo-mode";
import {
  PRICEABLE_ASSET_TYPES,
  needsApiKey,
  type CatalogSummary,
  type PriceableAssetType,
  type PriceSource,
} from "../../core/source";
import { formatDatePl } from "../../lib/format/dates";
import { HistoryImportButton } from "../../market/HistoryImportDialog";
import { PRICE_STATUS_PATH } from "../../market/price-status-texts";
import { hasHistoryTabs } from "../../sources/sheet-history";
import {
  usePriceSources,
  type CatalogCounts,
  type SaveSourceResult,
  type UsePriceSources,
} from "../../sources/use-price-sources";
import { Badge, Button, DestructiveConfirmDialog, mergeClasses } from "../../ui";
import { DemoLockedNote } from "../../lib/DemoLockedNote";
import { ERROR_TEXT, ErrorLine } from "./fields";
import {
  QUICK_ADD_TYPE_LABELS,
  SHEET_ACTIVE_ROW_LIMIT,
  moveNoticeText,
  sourcelessCountText,
} from "./labels";
import { PriceSourceDialog } from "./PriceSourceDialog";

const MAX_SOURCES = 2;

interface CardNotice {
  id: string;
  text: string;
  failed: boolean;
}

function dateTimePl(ms: number): string {
  return new Date(ms).toLocaleString("pl-PL");
}

/** The host of a source's address (placeholders read as "x"), or the template itself. */
export function sourceHost(template: string): string {
  try {
    return new URL(template.replace(/\{[^{}]*\}/g, "x")).host;
  } catch {
    return template;
  }
}

function catalogText(summary: CatalogSummary): string {
  const warnings = summary.warnings.length > 0 ? ` (uwagi: ${summary.warnings.length})` : "";
  return `Pobrano katalog: ${summary.count} instrumentów${warnings}`;
}

/** The result line of a card after a save. */
export function saveNotice(
  result: Extract<SaveSourceResult, { success: true }>,
): CardNotice | null {
  if (result.catalogError !== undefined) {
    return {
      id: result.id,
      text: `Źródło zapisane, ale katalog nie został pobrany: ${result.catalogError}`,
      failed: true,
    };
  }
  return result.catalog
    ? { id: result.id, text: catalogText(result.catalog), failed: false }
    : null;
}

function SourceCard({
  source,
  catalogs,
  demo,
  notice,
  onNotice,
  onMoved,
  onEdit,
  onDelete,
  hook,
}: {
  source: PriceSource;
  catalogs: CatalogCounts;
  demo: boolean;
  notice: CardNotice | null;
  onNotice: (notice: CardNotice) => void;
  onMoved: (text: string) => void;
  onEdit: () => void;
  onDelete: () => void;
  hook: Pick<UsePriceSources, "setSourceTypes" | "refreshCatalog" | "refreshHistory">;
}) {
  const [typesBusy, setTypesBusy] = useState(false);
  const [running, setRunning] = useState<"catalog" | "history" | null>(null);
  const sheet = source.kind === "sheet";
  const catalog = catalogs[source.id];

  const toggleType = async (type: PriceableAssetType) => {
    const types = source.assetTypes.includes(type)
      ? source.assetTypes.filter((item) => item !== type)
      : PRICEABLE_ASSET_TYPES.filter((item) => item === type || source.assetTypes.includes(item));
    setTypesBusy(true);
    try {
      const result = await hook.setSourceTypes(source.id, types);
      if (result.success) onMoved(moveNoticeText(result.moved));
      else onNotice({ id: source.id, text: result.error, failed: true });
    } finally {
      setTypesBusy(false);
    }
  };

  const refreshCatalog = async () => {
    setRunning("catalog");
    try {
      const result = await hook.refreshCatalog(source.id);
      onNotice(
        result.success
          ? { id: source.id, text: catalogText(result), failed: false }
          : {
              id: source.id,
              text: `Nie udało się odświeżyć katalogu: ${result.error}`,
              failed: true,
            },
      );
    } finally {
      setRunning(null);
    }
  };

  const refreshHistory = async () => {
    setRunning("history");
    try {
      const result = await hook.refreshHistory(source.id);
      onNotice(
        result.success
          ? {
              id: source.id,
              text: `Pobrano historię — wiersze: ${result.rows} (odrzucone: ${result.rejected}, bez waluty: ${result.skipped})`,
              failed: false,
            }
          : {
              id: source.id,
              text: `Nie udało się odświeżyć historii: ${result.error}`,
              failed: true,
            },
      );
    } finally {
      setRunning(null);
    }
  };

  return (
    <div
      data-testid={`price-source-${source.id}`}
      className="flex flex-col gap-2 rounded-lg border p-3 text-sm"
    >
      <div className="flex flex-wrap items-center gap-2">
        <span className="font-medium">{source.name}</span>
        <Badge variant="secondary">{sheet ? "arkusz Kwintara" : source.kind.toUpperCase()}</Badge>
        {!demo && (
          <span className="ml-auto flex gap-1">
            <Button
              variant="ghost"
              size="icon-sm"
              aria-label={`Edytuj ${source.name}`}
              onClick={onEdit}
            >
              <Pencil aria-hidden="true" />
            </Button>
            <Button
              variant="ghost"
              size="icon-sm"
              aria-label={`Usuń ${source.name}`}
              onClick={onDelete}
            >
              <Trash2 aria-hidden="true" />
            </Button>
          </span>
        )}
      </div>
      <p className="text-muted-foreground">{sourceHost(source.urlTemplate)}</p>
      <div
        role="group"
        aria-label={`Typy instrumentów: ${source.name}`}
        data-testid={`price-source-types-${source.id}`}
        className="flex flex-wrap gap-x-4 gap-y-1"
      >
        {PRICEABLE_ASSET_TYPES.map((type) => (
          <label key={type} className="flex items-center gap-2">
            <input
              type="checkbox"
              aria-label={`${source.name}: ${QUICK_ADD_TYPE_LABELS[type]}`}
              checked={source.assetTypes.includes(type)}
              disabled={demo || typesBusy}
              onChange={() => void toggleType(type)}
            />
            {QUICK_ADD_TYPE_LABELS[type]}
          </label>
        ))}
      </div>
      {source.lastAttemptAt !== null && (
        <p>Ostatnia próba pobrania: {dateTimePl(source.lastAttemptAt)}</p>
      )}
      {needsApiKey(source) && <p className={ERROR_TEXT}>Wpisz klucz API</p>}
      {source.lastError !== null && <p className={ERROR_TEXT}>Błąd: {source.lastError}</p>}
      {sheet && (
        <>
          {source.activeRows !== null && (
            <p data-testid={`price-source-active-rows-${source.id}`}>
              Aktywne wiersze: {source.activeRows} / {SHEET_ACTIVE_ROW_LIMIT}
            </p>
          )}
          <p data-testid={`price-source-catalog-${source.id}`}>
            {catalog && catalog.count > 0
              ? `Katalog: ${catalog.count} instrumentów, odświeżono ${
                  catalog.refreshedAt === null ? "—" : dateTimePl(catalog.refreshedAt)
                }`
              : "Katalog nie jest pobrany — użyj „Odśwież katalog”"}
          </p>
          {!demo && (
            <div className="flex flex-wrap gap-2">
              <Button
                variant="outline"
                size="sm"
                data-testid={`refresh-catalog-${source.id}`}
                disabled={running !== null}
                onClick={() => void refreshCatalog()}
              >
                {running === "catalog" ? "Odświeżam…" : "Odśwież katalog"}
              </Button>
              {hasHistoryTabs(source) && (
                <Button
                  variant="outline"
                  size="sm"
                  data-testid={`refresh-history-${source.id}`}
                  disabled={running !== null}
                  onClick={() => void refreshHistory()}
                >
                  {running === "history" ? "Odświeżam…" : "Odśwież historię"}
                </Button>
              )}
            </div>
          )}
        </>
      )}
      {notice && (
        <p
          data-testid="price-source-catalog-notice"
          className={mergeClasses(notice.failed && ERROR_TEXT)}
        >
          {notice.text}
        </p>
      )}
    </div>
  );
}

export function PriceSourcesSection() {
  const hook = usePriceSources();
  const demo = isDemoMode();
  const [moved, setMoved] = useState("");
  const [notice, setNotice] = useState<CardNotice | null>(null);
  const [dialog, setDialog] = useState<{ open: boolean; source: PriceSource | null }>({
    open: false,
    source: null,
  });
  const [deleting, setDeleting] = useState<PriceSource | null>(null);
  const [deleteBusy, setDeleteBusy] = useState(false);
  const [deleteError, setDeleteError] = useState<string | null>(null);

  if (hook.loading) {
    return (
      <div data-testid="price-sources-section" className="text-sm text-muted-foreground">
        Ładowanie źródeł cen...
      </div>
    );
  }

  const confirmDelete = async () => {
    if (!deleting) return;
    setDeleteBusy(true);
    try {
      const result = await hook.deleteSource(deleting.id);
      if (result.success) {
        setDeleting(null);
        setDeleteError(null);
      } else {
        setDeleteError(result.error);
      }
    } finally {
      setDeleteBusy(false);
    }
  };

  return (
    <div data-testid="price-sources-section" className="flex flex-col gap-4">
      <h3 className="text-lg font-semibold sm:text-xl">Źródła cen</h3>
      <p className="text-sm">
        Skąd Kwintar bierze ceny. Każdy typ instrumentu ma najwyżej jedno źródło; typ bez źródła nie
        dostaje ceny automatycznie.{" "}
        <Link
          to={PRICE_STATUS_PATH}
          data-testid="price-status-link"
          className="text-primary underline"
        >
          Stan cen — co jest aktualne i dlaczego czegoś brakuje
        </Link>
      </p>
      {demo && <DemoLockedNote />}
      <ErrorLine message={hook.error} testId="price-sources-error" />
      {moved !== "" && (
        <p data-testid="price-source-notice" className="text-sm font-medium">
          {moved}
        </p>
      )}

      {hook.sources.map((source) => (
        <SourceCard
          key={source.id}
          source={source}
          catalogs={hook.catalogs}
          demo={demo}
          notice={notice?.id === source.id ? notice : null}
          onNotice={setNotice}
          onMoved={setMoved}
          onEdit={() => setDialog({ open: true, source })}
          onDelete={() => {
            setDeleteError(null);
            setDeleting(source);
          }}
          hook={hook}
        />
      ))}

      {hook.sourceless.length > 0 && (
        <div data-testid="sourceless-assets" className="flex flex-col gap-1 text-sm">
          <p className="font-medium">
            {sourcelessCountText(hook.sourceless.length)} — dodaj je do arkusza albo wpisuj cenę
            ręcznie:
          </p>
          <ul className="flex flex-col gap-0.5">
            {hook.sourceless.map((asset) => (
              <li key={asset.assetId} data-testid={`sourceless-${asset.ticker}`}>
                {asset.ticker} — {asset.name}
                {asset.lastPriceDate
                  ? ` (ostatnia cena z ${formatDatePl(asset.lastPriceDate)})`
                  : " (brak znanej ceny)"}
              </li>
            ))}
          </ul>
        </div>
      )}

      {!demo && (
        <div className="flex flex-wrap gap-2">
          {hook.sources.length < MAX_SOURCES && (
            <Button
              data-testid="add-price-source-btn"
              onClick={() => setDialog({ open: true, source: null })}
            >
              Dodaj źródło
            </Button>
          )}
          <HistoryImportButton />
        </div>
      )}

      <PriceSourceDialog
        open={dialog.open}
        onOpenChange={(open) => setDialog((previous) => ({ ...previous, open }))}
        source={dialog.source}
        sources={hook.sources}
        onSave={hook.saveSource}
        onTest={hook.testSource}
        onInspect={hook.inspectSheet}
        onSaved={(result) => {
          setMoved(moveNoticeText(result.moved));
          setNotice(saveNotice(result));
        }}
      />

      <DestructiveConfirmDialog
        open={deleting !== null}
        busy={deleteBusy}
        onOpenChange={(open) => !open && setDeleting(null)}
        onConfirm={() => void confirmDelete()}
        title="Usuń źródło cen"
        confirmLabel="Usuń"
        busyLabel="Usuwam…"
        confirmTestId="confirm-delete-price-source"
      >
        Czy na pewno usunąć źródło „{deleting?.name}”? Jego typy instrumentów zostaną bez źródła,
        więc dostaną tylko ostatnią znaną cenę, dopóki nie przypiszesz im źródła.
        {deleteError !== null && (
          <span className={mergeClasses("block", ERROR_TEXT)}>{deleteError}</span>
        )}
      </DestructiveConfirmDialog>
    </div>
  );
}

/** The start guide's dialog: the price source dialog open in add mode over the hook's data. */
export function AddPriceSourceDialog({ onClose }: { onClose: () => void }) {
  const hook = usePriceSources();
  return (
    <PriceSourceDialog
      open
      onOpenChange={(open) => !open && onClose()}
      source={null}
      sources={hook.sources}
      onSave={hook.saveSource}
      onTest={hook.testSource}
      onInspect={hook.inspectSheet}
    />
  );
}
