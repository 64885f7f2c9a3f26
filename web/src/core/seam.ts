// Calls into a loaded core module: strings and bytes in and out, responses parsed, logs forwarded,
// errors coerced, and each answer's write mark passed on.
import type { KwintarCoreModule, Pointer } from "./abi";
import { coerceError, CoreFaultError, InternalError } from "./errors";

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
  private fault: CoreFaultError | null = null;

  constructor(
    private readonly module: KwintarCoreModule,
    private readonly onFault: () => void = () => undefined,
    private readonly onWrite: () => void = () => undefined,
  ) {}

  /** Whether the module trapped; such an instance is never called again. */
  get faulted(): boolean {
    return this.fault !== null;
  }

  /** Runs a named command and returns its result; a failure throws the coerced error. */
  call(name: string, args: unknown = {}): unknown {
    const argsText = JSON.stringify(args);
    return this.guarded(() => {
      const namePtr = this.writeString(name);
      const argsPtr = this.writeString(argsText);
      try {
        return this.module.UTF8ToString(this.module._kw_call(namePtr, argsPtr));
      } finally {
        this.module._free(argsPtr);
        this.module._free(namePtr);
      }
    });
  }

  /** Opens the database from an image; no bytes (or none at all) give an empty database. */
  open(image?: Uint8Array): void {
    this.guarded(() => {
      const size = image?.length ?? 0;
      const dataPtr = size > 0 ? this.allocate(size) : 0;
      if (size > 0 && image) this.module.HEAPU8.set(image, dataPtr);
      try {
        return this.module.UTF8ToString(this.module._kw_open(dataPtr, size));
      } finally {
        if (dataPtr) this.module._free(dataPtr);
      }
    });
  }

  /** Serialises the open database into a copy the page owns. */
  exportImage(): Uint8Array {
    let image = new Uint8Array();
    this.guarded(() => {
      const response = this.module.UTF8ToString(this.module._kw_export());
      const ptr = this.module._kw_out_data();
      const size = this.module._kw_out_size();
      // The view is only valid until the next call (and until memory grows), so copy it now.
      image = this.module.HEAPU8.slice(ptr, ptr + size);
      return response;
    });
    return image;
  }

  /**
   * Runs one exchange with the module and reads its response. Anything the module throws is a
   * trap, not an error record: the instance is marked and refuses every later call, so a
   * half-done write in its memory can never reach storage.
   */
  private guarded(exchange: () => string): unknown {
    if (this.fault) throw this.fault;
    let text: string;
    try {
      text = exchange();
    } catch (error) {
      this.fault = new CoreFaultError(error);
      console.error("[CORE] The module failed:", error);
      this.onFault();
      throw this.fault;
    }
    return this.read(text);
  }

  /**
   * Memory from the module's allocator. A refusal (0) is a fault of the instance: written
   * anyway, the bytes would land on the module's own data at address 0, and an image passed as
   * a null pointer would open as an empty database.
   */
  private allocate(size: number): Pointer {
    const ptr = this.module._malloc(size);
    if (ptr === 0) throw new RangeError(`The core module could not allocate ${size} bytes`);
    return ptr;
  }

  private writeString(text: string): Pointer {
    const size = this.module.lengthBytesUTF8(text) + 1;
    const ptr = this.allocate(size);
    this.module.stringToUTF8(text, ptr, size);
    return ptr;
  }

  // The core owns the response text and reuses it on the next call: it is read right away.
  private read(text: string): unknown {
    let response: Response;
    try {
      response = JSON.parse(text) as Response;
    } catch {
      const error = new InternalError("Unreadable response from the core", text);
      console.error("[CORE] Internal error:", error);
      throw error;
    }
    forwardLogs(response.logs);
    if (response.ok) {
      // The core marks every answer of a write command; the page announces changes from that mark.
      if (response.write === true) this.onWrite();
      return response.result ?? null;
    }
    throw coerceError(response.error);
  }
}
