// Calls into a loaded core module: strings and bytes in and out, responses parsed, logs forwarded, errors coerced.
import type { KwintarCoreModule, Pointer } from "./abi";
import { coerceError, InternalError } from "./errors";

type LogLevel = "debug" | "info" | "warn" | "error";

interface LogLine {
  level: LogLevel;
  message: string;
}

interface Response {
  ok: boolean;
  result?: unknown;
  write?: boolean;
  error?: unknown;
  logs?: LogLine[];
}

const LOGGERS: Record<LogLevel, (message: string) => void> = {
  debug: (message) => console.debug(message),
  info: (message) => console.info(message),
  warn: (message) => console.warn(message),
  error: (message) => console.error(message),
};

function forwardLogs(logs: unknown): void {
  if (!Array.isArray(logs)) return;
  for (const line of logs as LogLine[]) {
    const log = LOGGERS[line.level] ?? LOGGERS.info;
    log(String(line.message));
  }
}

export class Seam {
  constructor(private readonly module: KwintarCoreModule) {}

  /** Runs a named command and returns its result; a failure throws the coerced error. */
  call(name: string, args: unknown = {}): unknown {
    const namePtr = this.writeString(name);
    const argsPtr = this.writeString(JSON.stringify(args));
    try {
      return this.read(this.module._kw_call(namePtr, argsPtr));
    } finally {
      this.module._free(argsPtr);
      this.module._free(namePtr);
    }
  }

  /** Opens the database from an image; no bytes (or none at all) give an empty database. */
  open(image?: Uint8Array): void {
    const size = image?.length ?? 0;
    const dataPtr = size > 0 ? this.module._malloc(size) : 0;
    if (size > 0 && image) this.module.HEAPU8.set(image, dataPtr);
    try {
      this.read(this.module._kw_open(dataPtr, size));
    } finally {
      if (dataPtr) this.module._free(dataPtr);
    }
  }

  /** Serialises the open database into a copy the page owns. */
  exportImage(): Uint8Array {
    this.read(this.module._kw_export());
    const ptr = this.module._kw_out_data();
    const size = this.module._kw_out_size();
    // The view is only valid until the next call (and until memory grows), so copy it now.
    return this.module.HEAPU8.slice(ptr, ptr + size);
  }

  private writeString(text: string): Pointer {
    const size = this.module.lengthBytesUTF8(text) + 1;
    const ptr = this.module._malloc(size);
    this.module.stringToUTF8(text, ptr, size);
    return ptr;
  }

  private read(responsePtr: Pointer): unknown {
    // The core owns the text and reuses it on the next call: read it right away.
    const text = this.module.UTF8ToString(responsePtr);
    let response: Response;
    try {
      response = JSON.parse(text) as Response;
    } catch {
      const error = new InternalError("Unreadable response from the core", text);
      console.error("[CORE] Internal error:", error);
      throw error;
    }
    forwardLogs(response.logs);
    if (response.ok) return response.result ?? null;
    throw coerceError(response.error);
  }
}
