// The page side of the returns bench: the dashboard's performance data of the bench portfolio
// through the page's seam wrappers on the main thread, and the image export that hands the same
// work to the worker instead.
import {
  computePerformanceData,
  exportImage,
  loadCore,
  openImage,
  type PerformanceDataArgs,
} from "../src/core";

export interface PerformanceBenchArgs {
  runs: number;
  args: PerformanceDataArgs;
}

declare global {
  interface Window {
    kwintarPerformanceBench?: (
      args: PerformanceBenchArgs,
    ) => Promise<{ compute: number[]; snapshot: number[]; imageBytes: number }>;
  }
}

window.kwintarPerformanceBench = async ({ runs, args }) => {
  await loadCore();
  const image = await fetch("/returns.db");
  openImage(new Uint8Array(await image.arrayBuffer()));
  const compute: number[] = [];
  const snapshot: number[] = [];
  let imageBytes = 0;
  for (let run = 0; run <= runs; run += 1) {
    let start = performance.now();
    const data = computePerformanceData(args);
    if (!data.result) throw new Error("The bench portfolio has no returns");
    if (run > 0) compute.push(performance.now() - start);
    start = performance.now();
    imageBytes = exportImage().byteLength;
    if (run > 0) snapshot.push(performance.now() - start);
  }
  return { compute, snapshot, imageBytes };
};
