// Messages between the page and the performance worker.
import type { PerformanceData, PerformanceDataArgs } from "../core";

export interface PerformanceRequest {
  id: number;
  /** A new database image to open first; absent when the worker's copy is still current. */
  image?: Uint8Array;
  args: PerformanceDataArgs;
}

export type PerformanceReply =
  | { id: number; ok: true; data: PerformanceData }
  | { id: number; ok: false; name: string; message: string };
