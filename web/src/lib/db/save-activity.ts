// Whether a save of the database is pending or running: what must not be cut off by an exit.
// It imports nothing, so the shell's native layer can watch it without loading the database.

type Listener = (busy: boolean) => void;

let busy = false;
const listeners = new Set<Listener>();

export function isSaveBusy(): boolean {
  return busy;
}

/** Set by the persistence layer only; listeners hear each change once. */
export function setSaveBusy(next: boolean): void {
  if (busy === next) return;
  busy = next;
  for (const listener of listeners) listener(busy);
}

/** Calls `listener` whenever a save becomes pending or running, or ends; returns the unsubscribe function. */
export function onSaveBusyChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
