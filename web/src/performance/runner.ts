// Where the performance data is computed: in a worker over a snapshot of the database image
// taken after the last change, so the page stays responsive over a long history; in the page
// itself when workers are unavailable or the worker cannot start.
import { computePerformanceData, type PerformanceData, type PerformanceDataArgs } from "../core";
import { dbEvents, exportSnapshot, getQueryDb } from "../lib/db";
import type { PerformanceReply, PerformanceRequest } from "./protocol";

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
  private worker: Worker | null = null;
  private broken = false;
  private nextId = 1;
  private pending = new Map<
    number,
    { resolve: (data: PerformanceData) => void; reject: (error: Error) => void }
  >();
  // Bumped by every announced change; the worker gets a new image when it lags behind.
  private version = 0;
  private sentVersion = -1;

  constructor() {
    dbEvents.addEventListener("db-updated", () => {
      this.version += 1;
    });
  }

  run(args: PerformanceDataArgs): Promise<PerformanceData> {
    const worker = this.broken ? null : this.start();
    if (!worker) return runInPage(args);
    const request: PerformanceRequest = { id: this.nextId++, args };
    if (this.sentVersion !== this.version) {
      request.image = exportSnapshot();
      this.sentVersion = this.version;
    }
    return new Promise<PerformanceData>((resolve, reject) => {
      this.pending.set(request.id, { resolve, reject });
      const transfer = request.image ? [request.image.buffer] : [];
      worker.postMessage(request, transfer);
    }).catch((error: unknown) => {
      // A worker that could not load leaves the work to the page.
      if (this.broken) return runInPage(args);
      throw error;
    });
  }

  private start(): Worker | null {
    if (this.worker) return this.worker;
    if (typeof Worker !== "function") return null;
    try {
      const worker = new Worker(new URL("./performance.worker.ts", import.meta.url), {
        type: "module",
      });
      worker.onmessage = (event: MessageEvent<PerformanceReply>) => this.answer(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        console.warn("[PERFORMANCE] Worker failed, computing in the page:", event.message);
        this.fail();
      };
      this.worker = worker;
      return worker;
    } catch (error) {
      console.warn("[PERFORMANCE] Worker unavailable, computing in the page:", error);
      this.broken = true;
      return null;
    }
  }

  private answer(reply: PerformanceReply): void {
    const waiting = this.pending.get(reply.id);
    if (!waiting) return;
    this.pending.delete(reply.id);
    if (reply.ok) {
      lastPlace = "worker";
      waiting.resolve(reply.data);
    } else {
      // The worker may not hold the image any more: send it again next time.
      this.sentVersion = -1;
      const error = new Error(reply.message);
      error.name = reply.name;
      waiting.reject(error);
    }
  }

  private fail(): void {
    this.broken = true;
    this.worker?.terminate();
    this.worker = null;
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const { reject } of waiting) reject(new Error("Performance worker failed"));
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
