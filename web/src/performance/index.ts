// The dashboard's performance data: the hook and where its computation runs.
export {
  DATABASE_WAIT_STEP_MS,
  PERFORMANCE_RELOAD_DEBOUNCE_MS,
  usePerformanceData,
  type PerformanceDataState,
  type UsePerformanceData,
} from "./use-performance-data";
export {
  lastPerformanceRunPlace,
  runInPage,
  runPerformance,
  setPerformanceRunner,
  type PerformanceRunner,
} from "./runner";
