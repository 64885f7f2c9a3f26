// The net worth on the page: the refreshing hook, the allocation getters and the rate refetch.
export { NetWorthEngine, type NetWorthAllocation } from "./engine";
export { FX_REFETCH_BACKOFF_MS, refetchStaleRates, setRateFetcher } from "./rate-refetch";
export {
  allocationGetters,
  useAllocationGetters,
  type AllocationGetters,
  type CurrencyShare,
} from "./use-allocation-getters";
export {
  NET_WORTH_DEBOUNCE_MS,
  NET_WORTH_REFRESH_MS,
  setNetWorthPriceLookup,
  useNetWorth,
  type NetWorthPriceLookup,
  type UseNetWorth,
} from "./use-net-worth";
