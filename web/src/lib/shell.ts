// Whether the page runs inside the native desktop shell, which sets a global marker before any script runs.

/** The marker's name; the shell reads it from the same product configuration. */
export const SHELL_MARKER = "__KWINTAR_SHELL__";

export function isNativeShell(): boolean {
  return Boolean((globalThis as Record<string, unknown>)[SHELL_MARKER]);
}
