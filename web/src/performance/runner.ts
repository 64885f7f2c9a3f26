// Where the performance data is computed: in a worker over a snapshot of the database image
// taken after the last change, so the page stays responsive over a long history; in the page
// itself when workers are unavailable or the worker cannot start.
import { computePerformanceData, type PerformanceData, type PerformanceDataArgs } from "../core";
import { dbEvents, exportSnapshot, getQueryDb } from "../lib/db";
import { WorkerClient } from "../lib/worker-client";
import type { PerformanceRequest } from "./protocol";

export type PerformanceRunner = (args: PerformanceDataArgs) => Promise<PerformanceData>;

let lastPlace: "worker" | "page" | null = null;

/** Where the last computation ran (end-to-end tests check the worker is used). */
export function lastPerformanceRunPlace(): "worker" | "page" | null {
  return lastPlace;
}

/** Runs the command on the page's own database, on the main thread. */
export const runInPage: PerformanceRunner = (args) => {
  getQueryDb();
  const data = computePerformanceData(args);
  lastPlace = "page";
  return Promise.resolve(data);
};

class WorkerRunner {
  private readonly client = new WorkerClient<Omit<PerformanceRequest, "id">, PerformanceData>({
    create: () =>
      new Worker(new URL("./performance.worker.ts", import.meta.url), { type: "module" }),
    message: (id, job) => ({
      message: { id, ...job } satisfies PerformanceRequest,
      transfer: job.image ? [job.image.buffer] : [],
    }),
    unavailableLog: "[PERFORMANCE] Worker unavailable, computing in the page:",
    failedLog: "[PERFORMANCE] Worker failed, computing in the page:",
    takeOver: (unanswered) => {
      for (const { reject } of unanswered) reject(new Error("Performance worker failed"));
    },
  });
  // Bumped by every announced change; the worker gets a new image when it lags behind.
  private version = 0;
  private sentVersion = -1;

  constructor() {
    dbEvents.addEventListener("db-updated", () => {
      this.version += 1;
    });
  }

  run(args: PerformanceDataArgs): Promise<PerformanceData> {
    const worker = this.client.start();
    if (!worker) return runInPage(args);
    const request: Omit<PerformanceRequest, "id"> = { args };
    if (this.sentVersion !== this.version) {
      request.image = exportSnapshot();
      this.sentVersion = this.version;
    }
    return this.client.call(worker, request).then(
      (data) => {
        lastPlace = "worker";
        return data;
      },
      (error: unknown) => {
        // A worker that could not load leaves the work to the page.
        if (this.client.unusable) return runInPage(args);
        // The worker may not hold the image any more: send it again next time.
        this.sentVersion = -1;
        throw error;
      },
    );
  }
}

let workerRunner: WorkerRunner | null = null;
let override: PerformanceRunner | null = null;

/** Computes the performance data off the page's main thread when it can. */
export function runPerformance(args: PerformanceDataArgs): Promise<PerformanceData> {
  if (override) return override(args);
  workerRunner ??= new WorkerRunner();
  return workerRunner.run(args);
}

/** Replaces where the data is computed (tests); null restores the default. */
export function setPerformanceRunner(runner: PerformanceRunner | null): void {
  override = runner;
}
