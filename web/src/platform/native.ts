// The native shell's side of the page: its platform implementation, link handler and close handshake.
import { isDemoPath, isPublicRoute } from "../lib/start-paths";
import { isSaveBusy, onSaveBusyChange } from "../lib/db/save-activity";
import { invokeShell, invokeShellJson, listenToShell } from "./shell-bridge";
import {
  DEFAULT_READ_TYPES,
  DEFAULT_SAVE_TYPE,
  SaveCancelledError,
  type PickedFile,
  type PlatformImplementation,
} from "./types";

/** Longest wait for the database flush before a full-page navigation. */
export const LEAVE_FLUSH_TIMEOUT_MS = 5000;

/** The shell's event announcing that the program wants to close. */
export const CLOSE_REQUESTED_EVENT = "kwintar://close-requested";

/** The shell command told whether a save is pending or running, so that it holds a log-out meanwhile. */
export const SAVING_COMMAND = "session:saving";

const EXTERNAL_PROTOCOLS: readonly string[] = ["http:", "https:", "mailto:"];

const SAVE_FILTER_EXTENSIONS: Readonly<Record<string, string>> = {
  "application/json": "json",
  "text/csv": "csv",
  "text/plain": "txt",
  "text/html": "html",
};

export const OPEN_FILTER_NAME = "Pliki";

/** A file-type filter of the native dialogs. */
export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** The save dialog's filter for a MIME type: one named after its extension, or none for an unknown type. */
export function saveFilters(mimeType: string): DialogFilter[] {
  const essence = mimeType.split(";")[0]?.trim().toLowerCase() ?? "";
  const extension = SAVE_FILTER_EXTENSIONS[essence];
  return extension ? [{ name: extension.toUpperCase(), extensions: [extension] }] : [];
}

/** The open dialog's filter for an accept list such as ".csv,.json": one filter "Pliki", or none. */
export function openFilters(accept: string): DialogFilter[] {
  const extensions = accept
    .split(",")
    .map((piece) => piece.trim())
    .map((piece) => (piece.startsWith(".") ? piece.slice(1) : piece).toLowerCase())
    .filter((piece) => piece.length > 0);
  return extensions.length > 0 ? [{ name: OPEN_FILTER_NAME, extensions }] : [];
}

/** The last piece of a path (any of "/", "\" and ":" separates), after decoding its URL escapes. */
export function fileNameOf(path: string): string {
  let decoded = path;
  try {
    decoded = decodeURIComponent(path);
  } catch {
    // An invalid escape: the path is split as it came.
  }
  const pieces = decoded.split(/[/\\:]/).filter((piece) => piece.length > 0);
  return pieces.at(-1) ?? decoded;
}

async function saveFile(
  fileName: string,
  content: string,
  mimeType: string = DEFAULT_SAVE_TYPE,
): Promise<void> {
  const path = await invokeShellJson<string | null>("dialog:save", {
    defaultPath: fileName,
    filters: saveFilters(mimeType),
  });
  if (path === null) throw new SaveCancelledError();
  await invokeShell("fs:write_text_file", { path, text: content });
}

async function readFile(accept: string = DEFAULT_READ_TYPES): Promise<PickedFile | null> {
  const path = await invokeShellJson<string | null>("dialog:open", {
    multiple: false,
    directory: false,
    filters: openFilters(accept),
  });
  if (path === null) return null;
  const response = await invokeShell("fs:read_text_file", { path });
  const content = new TextDecoder("utf-8").decode(await response.arrayBuffer());
  return { name: fileNameOf(path), content };
}

export const nativePlatform: PlatformImplementation = {
  saveFile,
  readFile,
  reloadPage: () => window.location.reload(),
};

/** Saves the open database before the shell leaves the page; never rejects. */
export async function flushOpenDatabase(): Promise<void> {
  if (isPublicRoute(window.location.pathname)) return;
  try {
    const db = await import("../lib/db");
    if (db.isDatabaseInitialized()) await db.flushSave();
  } catch (error) {
    console.warn("[close] the pending save did not land", error);
  }
}

/** Whether a same-origin move leaves the application for a public or demo page, or the reverse. */
function crossesBoundary(fromPath: string, toPath: string): boolean {
  if (isPublicRoute(fromPath)) return false;
  return isPublicRoute(toPath) || isDemoPath(fromPath) !== isDemoPath(toPath);
}

function originOf(url: URL): string {
  return `${url.protocol}//${url.host}`;
}

/** Waits for `flush`, at most LEAVE_FLUSH_TIMEOUT_MS, whatever its outcome. */
function flushWithin(flush: () => Promise<void>): Promise<void> {
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, LEAVE_FLUSH_TIMEOUT_MS);
    const done = () => {
      clearTimeout(timer);
      resolve();
    };
    flush().then(done, done);
  });
}

/** Keeps the window on the application: external links go to the system browser, full-page moves flush first. */
export function installNativeLinkHandler(
  flush: () => Promise<void>,
  load: (href: string) => void = (href) => window.location.assign(href),
): void {
  document.addEventListener(
    "click",
    (event) => {
      if (event.defaultPrevented || event.button !== 0) return;
      const target = event.target;
      if (!(target instanceof Element)) return;
      const link = target.closest("a[href], area[href]");
      if (!(link instanceof HTMLAnchorElement || link instanceof HTMLAreaElement)) return;
      let url: URL;
      try {
        url = new URL(link.getAttribute("href") ?? "", window.location.href);
      } catch {
        return;
      }
      const current = new URL(window.location.href);
      if (originOf(url) === originOf(current)) {
        const newWindow = link.target === "_blank";
        const modified = event.metaKey || event.ctrlKey || event.shiftKey;
        if (!newWindow && !modified && !crossesBoundary(current.pathname, url.pathname)) return;
        event.preventDefault();
        void flushWithin(flush).then(() => load(url.href));
        return;
      }
      event.preventDefault();
      if (!EXTERNAL_PROTOCOLS.includes(url.protocol)) return;
      invokeShell("opener:open_url", { url: url.href }).catch((error: unknown) => {
        console.warn("[links] the system browser refused the link", url.href, error);
      });
    },
    { capture: true },
  );
}

/** Answers the shell's close request once the database is saved; resolves with the unsubscribe function. */
export function installCloseHandshake(): Promise<() => void> {
  return listenToShell(CLOSE_REQUESTED_EVENT, () => {
    void flushOpenDatabase().then(() =>
      invokeShell("quit_app").catch((error: unknown) => {
        console.warn("[close] quit_app failed", error);
      }),
    );
  });
}

/**
 * Tells the shell whether a save is pending or running: at once (which also clears what an
 * earlier page of this window left), then at every change. One report travels at a time, so the
 * shell always ends with the latest state; changes within one task are sent as their outcome.
 */
export function installSaveReport(invoke: typeof invokeShell = invokeShell): void {
  let sent: boolean | null = null;
  let sending = false;
  let queued = false;
  const send = async (): Promise<void> => {
    queued = false;
    if (sending) return;
    sending = true;
    try {
      while (sent !== isSaveBusy()) {
        const saving = isSaveBusy();
        try {
          await invoke(SAVING_COMMAND, { saving });
        } catch (error) {
          console.warn("[close] the shell did not take the save state", error);
          return;
        }
        sent = saving;
      }
    } finally {
      sending = false;
    }
  };
  const schedule = () => {
    if (queued) return;
    queued = true;
    queueMicrotask(() => void send());
  };
  onSaveBusyChange(schedule);
  schedule();
}
