// The loaded core module and the one typed door to its commands: `runCommand` over `Commands`.
import { HOSTS, usesTestHosts } from "../lib/hosts";
import type { KwintarCoreModule } from "./abi";
import { Seam } from "./seam";

/**
 * Every command the page calls, by name: its arguments and its answer. Each command file of this
 * folder adds its own commands to it, so a name or an argument is checked where it is called.
 */
export interface Commands {
  "sources.setDocumentHost": { args: { host: string }; result: unknown };
}

export type CommandName = keyof Commands;

// A command that takes no arguments is called with its name alone.
type ArgsOf<N extends CommandName> = Commands[N]["args"] extends null
  ? []
  : [args: Commands[N]["args"]];

type ModuleFactory = () => Promise<KwintarCoreModule>;

let seam: Seam | null = null;
let loading: Promise<void> | null = null;

const defaultFactory: ModuleFactory = async () => (await import("./wasm-loader")).instantiate();
let lastFactory: ModuleFactory = defaultFactory;
let faultListener: (() => void) | null = null;
let writeListener: (() => void) | null = null;

/**
 * Loads the module once per page; later calls share the first load. Tests pass a factory of
 * their own in place of the real module; a load without one uses the last factory given.
 */
export function loadCore(factory?: ModuleFactory): Promise<void> {
  if (factory) lastFactory = factory;
  if (seam) return Promise.resolve();
  loading ??= lastFactory().then(
    (module) => {
      seam = new Seam(
        module,
        () => faultListener?.(),
        () => writeListener?.(),
      );
      // The core holds the product's document host; a build with stand-in hosts names its own.
      if (usesTestHosts) {
        runCommand("sources.setDocumentHost", { host: HOSTS.sheetsDocumentHost });
      }
      loading = null;
    },
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

export function isCoreLoaded(): boolean {
  return seam !== null;
}

/** Whether the loaded module trapped; it then answers nothing more. */
export function isCoreFaulted(): boolean {
  return seam?.faulted ?? false;
}

/** Called once when a loaded instance traps. */
export function setCoreFaultListener(listener: (() => void) | null): void {
  faultListener = listener;
}

/** Called after every command that the core marks as a write, once it has succeeded. */
export function setCoreWriteListener(listener: (() => void) | null): void {
  writeListener = listener;
}

/** Forgets the loaded instance, so that the next `loadCore` starts a fresh one. */
export function discardCoreInstance(): void {
  seam = null;
}

/** Forgets the loaded module, so that a test can load another one. */
export function unloadCoreForTests(): void {
  seam = null;
  loading = null;
  lastFactory = defaultFactory;
  faultListener = null;
}

function core(): Seam {
  if (!seam) throw new Error("Core module not loaded. Call loadCore() first.");
  return seam;
}

/** Runs a named command; only the typed command files of this folder call it. */
export function runCommand<N extends CommandName>(
  name: N,
  ...args: ArgsOf<N>
): Commands[N]["result"] {
  return core().call(name, args[0] ?? {}) as Commands[N]["result"];
}

export function openImage(bytes?: Uint8Array): void {
  core().open(bytes);
}

export function exportImage(): Uint8Array {
  return core().exportImage();
}
