// The shell's command bridge: each command is a POST to ipc://localhost/<command>, answered with bytes, JSON or an error text.

const COMMAND_BASE = "ipc://localhost/";

/** The global the shell defines before any page script runs: its events reach the page through it. */
const EVENTS_GLOBAL = "__KWINTAR_EVENTS__";

/**
 * Runs one shell command with a raw byte body or JSON arguments. A refusal answers a non-success
 * status whose text is the shell's error message, which becomes the error's message unchanged.
 */
export async function invokeShell(
  command: string,
  body?: Uint8Array | Record<string, unknown>,
): Promise<Response> {
  const init: RequestInit = { method: "POST" };
  if (body instanceof Uint8Array) {
    init.body = body as Uint8Array<ArrayBuffer>;
    init.headers = { "Content-Type": "application/octet-stream" };
  } else if (body) {
    init.body = JSON.stringify(body);
    init.headers = { "Content-Type": "application/json" };
  }
  let response: Response;
  try {
    response = await fetch(COMMAND_BASE + encodeURI(command), init);
  } catch (error) {
    throw error instanceof Error ? error : new Error(String(error));
  }
  if (!response.ok) throw new Error(await response.text());
  return response;
}

/** Runs a command whose answer is JSON. */
export async function invokeShellJson<T>(
  command: string,
  args?: Record<string, unknown>,
): Promise<T> {
  const response = await invokeShell(command, args ?? {});
  return (await response.json()) as T;
}

interface ShellEvents {
  listen(name: string, callback: (event: { event: string; payload: unknown }) => void): number;
  unlisten(id: number): void;
}

/** Subscribes to a shell event; resolves with the function that ends the subscription. */
export function listenToShell(name: string, callback: () => void): Promise<() => void> {
  const events = (globalThis as Record<string, unknown>)[EVENTS_GLOBAL] as ShellEvents | undefined;
  if (!events) return Promise.reject(new Error("The shell's event dispatcher is missing"));
  const id = events.listen(name, () => callback());
  return Promise.resolve(() => events.unlisten(id));
}
