// The data hook of the price source settings: the sources, their catalogue counts and the held
// instruments without a source, with the operations that change them. Operations return result
// records and never throw; what is stored and what moves is decided by the core.
import { useCallback, useEffect } from "react";
import { UI_TEXTS } from "../lib/texts";
import { CoreError, type SourcelessAsset } from "../core";
import {
  catalogCounts,
  deletePriceSource,
  listPriceSources,
  prepareSourceTest,
  savePriceSource,
  setPriceSourceTypes,
  type CatalogSummary,
  type MovedType,
  type PriceSource,
  type PriceSourceInput,
  type SheetHistoryCounts,
} from "../core/source";
import { mutateDatabase, onBookkeepingChanged } from "../lib/db";
import { useCoreQuery } from "../lib/use-core-query";
import { listSourcelessAssets } from "../market/price-status";
import { refreshCatalog as refreshCatalogOf } from "./catalog";
import {
  inspectSheet as inspectSheetLink,
  type SheetColumnNames,
  type SheetInspection,
} from "./inspect-sheet";
import { OwnSourceClient, type SourceTestResult } from "./own-source-client";
import { readSheetHistoryTabs } from "./sheet-history";

export type CatalogCounts = Record<string, { count: number; refreshedAt: number | null }>;

export type SaveSourceResult =
  | {
      success: true;
      id: string;
      moved: MovedType[];
      catalog?: CatalogSummary;
      catalogError?: string;
    }
  | { success: false; error: string };

export type OperationOutcome<T extends object = object> =
  ({ success: true } & T) | { success: false; error: string };

export interface UsePriceSources {
  sources: PriceSource[];
  catalogs: CatalogCounts;
  sourceless: SourcelessAsset[];
  loading: boolean;
  error: string | null;
  saveSource: (input: PriceSourceInput, id?: string) => Promise<SaveSourceResult>;
  deleteSource: (id: string) => Promise<OperationOutcome>;
  setSourceTypes: (
    id: string,
    types: string[],
  ) => Promise<OperationOutcome<{ moved: MovedType[] }>>;
  testSource: (input: PriceSourceInput, ticker: string) => Promise<SourceTestResult>;
  refreshCatalog: (id: string) => Promise<OperationOutcome<CatalogSummary>>;
  refreshHistory: (id: string) => Promise<OperationOutcome<SheetHistoryCounts>>;
  inspectSheet: (
    link: string,
    columns: SheetColumnNames,
    heldTickers?: string[],
  ) => Promise<SheetInspection>;
  refetch: () => Promise<void>;
}

interface Snapshot {
  sources: PriceSource[];
  catalogs: CatalogCounts;
  sourceless: SourcelessAsset[];
}

const EMPTY: Snapshot = { sources: [], catalogs: {}, sourceless: [] };
const NOT_FOUND = "Nie znaleziono źródła";

function messageOr(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

function readSnapshot(): Snapshot {
  return {
    sources: listPriceSources(),
    catalogs: catalogCounts(),
    sourceless: listSourcelessAssets(),
  };
}

export function usePriceSources(): UsePriceSources {
  const {
    data: snapshot,
    loading,
    error,
    setError,
    reload: refetch,
  } = useCoreQuery(readSnapshot, {
    initial: EMPTY,
    failure: UI_TEXTS.PL.ERRORS.FETCH_PRICE_SOURCES,
  });

  // A source's attempt is bookkeeping: no data change, but the cards show it.
  useEffect(() => onBookkeepingChanged(() => void refetch()), [refetch]);

  const failed = useCallback(
    (caught: unknown, fallback: string) => {
      const message = messageOr(caught, fallback);
      // A refusal of the core (two sources already, a wrong id) is an answer, not a broken list.
      if (!(caught instanceof CoreError && caught.name === "RefusedError")) setError(message);
      return { success: false as const, error: message };
    },
    [setError],
  );

  const saveSource = useCallback(
    async (input: PriceSourceInput, id?: string): Promise<SaveSourceResult> => {
      let saved: { id: string; moved: MovedType[] };
      try {
        saved = await mutateDatabase(() => savePriceSource(input, id ?? null, Date.now()));
      } catch (caught) {
        if (caught instanceof CoreError && caught.name === "ValidationError") {
          return { success: false, error: caught.message };
        }
        return failed(caught, UI_TEXTS.PL.ERRORS.SAVE_PRICE_SOURCE);
      }
      await refetch();
      if (input.kind !== "sheet") return { success: true, ...saved };
      const source = listPriceSources().find((row) => row.id === saved.id);
      try {
        if (!source) throw new Error(NOT_FOUND);
        const catalog = await refreshCatalogOf(source);
        await refetch();
        return { success: true, ...saved, catalog };
      } catch (caught) {
        return {
          success: true,
          ...saved,
          catalogError: messageOr(caught, "Nie udało się pobrać katalogu"),
        };
      }
    },
    [failed, refetch],
  );

  const deleteSource = useCallback(
    async (id: string): Promise<OperationOutcome> => {
      try {
        await mutateDatabase(() => deletePriceSource(id));
      } catch (caught) {
        return failed(caught, UI_TEXTS.PL.ERRORS.DELETE_PRICE_SOURCE);
      }
      await refetch();
      return { success: true };
    },
    [failed, refetch],
  );

  const setSourceTypes = useCallback(
    async (id: string, types: string[]): Promise<OperationOutcome<{ moved: MovedType[] }>> => {
      let moved: MovedType[];
      try {
        ({ moved } = await mutateDatabase(() => setPriceSourceTypes(id, types, Date.now())));
      } catch (caught) {
        return failed(caught, UI_TEXTS.PL.ERRORS.SAVE_SOURCE_TYPES);
      }
      await refetch();
      return { success: true, moved };
    },
    [failed, refetch],
  );

  const testSource = useCallback(
    async (input: PriceSourceInput, ticker: string): Promise<SourceTestResult> => {
      let prepared: ReturnType<typeof prepareSourceTest>;
      try {
        prepared = prepareSourceTest(input);
      } catch (caught) {
        return { kind: "invalid", message: messageOr(caught, "Nieprawidłowe dane") };
      }
      if (!prepared.ok)
        return { kind: "invalid", message: prepared.message || "Nieprawidłowe dane" };
      return OwnSourceClient.getInstance().testSource(prepared.source, ticker);
    },
    [],
  );

  const refreshCatalog = useCallback(
    async (id: string): Promise<OperationOutcome<CatalogSummary>> => {
      try {
        const source = listPriceSources().find((row) => row.id === id);
        if (!source) throw new Error(NOT_FOUND);
        const summary = await refreshCatalogOf(source);
        await refetch();
        return { success: true, ...summary };
      } catch (caught) {
        await refetch();
        return { success: false, error: messageOr(caught, "Nie udało się pobrać katalogu") };
      }
    },
    [refetch],
  );

  const refreshHistory = useCallback(
    async (id: string): Promise<OperationOutcome<SheetHistoryCounts>> => {
      try {
        const source = listPriceSources().find((row) => row.id === id);
        if (!source) throw new Error(NOT_FOUND);
        const counts = await readSheetHistoryTabs(source);
        await refetch();
        return { success: true, ...counts };
      } catch (caught) {
        await refetch();
        return { success: false, error: messageOr(caught, "Nie udało się pobrać historii") };
      }
    },
    [refetch],
  );

  return {
    ...snapshot,
    loading,
    error,
    saveSource,
    deleteSource,
    setSourceTypes,
    testSource,
    refreshCatalog,
    refreshHistory,
    inspectSheet: inspectSheetLink,
    refetch,
  };
}
