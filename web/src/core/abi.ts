// The raw C interface of the core module, as the Emscripten glue exposes it.

/** A pointer into the module's linear memory. */
export type Pointer = number;

export interface KwintarCoreModule {
  HEAPU8: Uint8Array;
  _malloc(size: number): Pointer;
  _free(ptr: Pointer): void;
  /** Opens an in-memory database from the image at `data` (size 0: empty database). */
  _kw_open(data: Pointer, size: number): Pointer;
  /** Serialises the open database; the bytes are then at `_kw_out_data()`. */
  _kw_export(): Pointer;
  _kw_out_data(): Pointer;
  _kw_out_size(): number;
  /** Runs a named command with JSON arguments. */
  _kw_call(name: Pointer, argsJson: Pointer): Pointer;
  UTF8ToString(ptr: Pointer): string;
  stringToUTF8(text: string, ptr: Pointer, maxBytes: number): void;
  lengthBytesUTF8(text: string): number;
}

export interface KwintarCoreModuleArgs {
  wasmBinary?: ArrayBuffer | Uint8Array;
  /** Starts the instance from imports the glue builds; returns at once, `receive` follows. */
  instantiateWasm?: (
    imports: WebAssembly.Imports,
    receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
  ) => object;
  print?: (text: string) => void;
  printErr?: (text: string) => void;
}

export type CreateKwintarCore = (moduleArgs: KwintarCoreModuleArgs) => Promise<KwintarCoreModule>;
