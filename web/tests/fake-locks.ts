// A lock manager of one origin in memory: one exclusive lock and a queue of waiters.

type Callback = (lock: { name: string } | null) => unknown;

/** One origin's lock manager; `closeHolder` stands for the owning page going away. */
export class FakeLocks {
  holder: string | null = null;
  waiting: { name: string; callback: Callback }[] = [];
  requests: { name: string; options: LockOptions }[] = [];
  /** The number (from 1) of the request that the manager refuses, if any. */
  refuseRequest: number | null = null;

  request(name: string, options: LockOptions, callback: Callback): Promise<unknown> {
    this.requests.push({ name, options });
    if (this.requests.length === this.refuseRequest) {
      return Promise.reject(new Error("lock refused"));
    }
    if (this.holder === null) {
      this.holder = name;
      return Promise.resolve(callback({ name }));
    }
    if (options.ifAvailable) return Promise.resolve(callback(null));
    this.waiting.push({ name, callback });
    return new Promise(() => undefined);
  }

  closeHolder(): void {
    this.holder = null;
    const next = this.waiting.shift();
    if (next) {
      this.holder = next.name;
      next.callback({ name: next.name });
    }
  }
}
