// The tab lock: one page of the origin owns the database; a second one waits until the first goes away.

export const TAB_LOCK_NAME = "kwintar-db";

/** Keeps a granted lock for the page's whole life: the lock is released only when the page goes. */
function holdForever(): Promise<never> {
  return new Promise<never>(() => undefined);
}

/**
 * Resolves once this page holds the lock. When another page holds it, calls `onBlocked` once and
 * then waits. Resolves at once without a lock manager; fails when a lock request fails.
 */
export function acquireTabLock(onBlocked: () => void): Promise<void> {
  const locks = typeof navigator === "undefined" ? undefined : navigator.locks;
  if (!locks) return Promise.resolve();
  return new Promise<void>((resolve, reject) => {
    locks
      .request(TAB_LOCK_NAME, { mode: "exclusive", ifAvailable: true }, (lock) => {
        if (lock) {
          resolve();
          return holdForever();
        }
        onBlocked();
        locks
          .request(TAB_LOCK_NAME, { mode: "exclusive" }, () => {
            resolve();
            return holdForever();
          })
          .catch(reject);
        return undefined;
      })
      .catch(reject);
  });
}
