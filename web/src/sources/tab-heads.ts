// The first lines (marker and header) of the last body fetched from each address in this page,
// so that an edited source's column names can be checked without fetching again.

const HEAD_LINES = 2;
const MAX_HEAD_CHARS = 16_384;
const MAX_ADDRESSES = 32;

const heads = new Map<string, string>();

function keyOf(address: string): string | null {
  try {
    return new URL(address).href;
  } catch {
    return null;
  }
}

/** Keeps the head of a fetched body; the oldest address is forgotten beyond a few dozen. */
export function rememberHead(address: string, body: string): void {
  const key = keyOf(address);
  if (key === null) return;
  const lines = body.slice(0, MAX_HEAD_CHARS).split(/\r?\n/).slice(0, HEAD_LINES);
  heads.delete(key);
  heads.set(key, lines.join("\r\n"));
  if (heads.size > MAX_ADDRESSES) heads.delete(heads.keys().next().value as string);
}

/** The head last fetched from the address, or null when none is known. */
export function lastHead(address: string): string | null {
  const key = keyOf(address);
  return key === null ? null : (heads.get(key) ?? null);
}

export function forgetHeadsForTests(): void {
  heads.clear();
}
