// Numbered requests to one module worker and their answers. A worker that cannot start or fails
// leaves the work to its owner: the calls it left unanswered are handed back in their order.

/** A worker's answer to the request with the same id. */
export type WorkerReply<Result> =
  | { id: number; ok: true; data?: Result }
  | { id: number; ok: false; name: string; message: string };

export interface UnansweredCall<Job, Result> {
  job: Job;
  resolve: (result: Result) => void;
  reject: (error: Error) => void;
}

export interface WorkerClientOptions<Job, Result> {
  /** Makes the worker; the `new Worker(new URL(...))` stays at the caller for the bundler. */
  create: () => Worker;
  /** The message and transfer list of a call. */
  message: (id: number, job: Job) => { message: unknown; transfer?: Transferable[] };
  /** The log lines when the worker cannot start and when it fails. */
  unavailableLog: string;
  failedLog: string;
  /** Takes over the calls a failed worker left unanswered. */
  takeOver: (unanswered: UnansweredCall<Job, Result>[]) => void;
}

export class WorkerClient<Job, Result> {
  private worker: Worker | null = null;
  private broken = false;
  private nextId = 1;
  private readonly pending = new Map<number, UnansweredCall<Job, Result>>();

  constructor(private readonly options: WorkerClientOptions<Job, Result>) {}

  /** Whether the worker could not start or failed; the owner does the work itself then. */
  get unusable(): boolean {
    return this.broken;
  }

  /** The worker, started on first use; null once it cannot be had. */
  start(): Worker | null {
    if (this.worker || this.broken) return this.worker;
    if (typeof Worker !== "function") {
      this.broken = true;
      return null;
    }
    try {
      const worker = this.options.create();
      worker.onmessage = (event: MessageEvent<WorkerReply<Result>>) => this.answer(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        console.warn(this.options.failedLog, event.message);
        this.fail();
      };
      this.worker = worker;
      return worker;
    } catch (error) {
      console.warn(this.options.unavailableLog, error);
      this.broken = true;
      return null;
    }
  }

  /** Sends a call to the started worker. */
  call(worker: Worker, job: Job): Promise<Result> {
    return new Promise<Result>((resolve, reject) => {
      const id = this.nextId++;
      this.pending.set(id, { job, resolve, reject });
      const { message, transfer } = this.options.message(id, job);
      worker.postMessage(message, transfer ?? []);
    });
  }

  private answer(reply: WorkerReply<Result>): void {
    const waiting = this.pending.get(reply.id);
    if (!waiting) return;
    this.pending.delete(reply.id);
    if (reply.ok) {
      waiting.resolve(reply.data as Result);
      return;
    }
    const error = new Error(reply.message);
    error.name = reply.name;
    waiting.reject(error);
  }

  private fail(): void {
    this.broken = true;
    this.worker?.terminate();
    this.worker = null;
    const unanswered = [...this.pending.values()];
    this.pending.clear();
    this.options.takeOver(unanswered);
  }
}
