// The shape of a platform implementation and the errors it may report.

/** A file the user picked: its own name without folders and its whole text decoded as UTF-8. */
export interface PickedFile {
  name: string;
  content: string;
}

/** What each platform (browser, native shell) provides to save, read and reload. */
export interface PlatformImplementation {
  saveFile(fileName: string, content: string, mimeType?: string): Promise<void>;
  readFile(accept?: string): Promise<PickedFile | null>;
  reloadPage(): void;
}

/** The user dismissed the save dialog; nothing failed. */
export class SaveCancelledError extends Error {
  override name = "SaveCancelledError";

  constructor() {
    super("Save cancelled");
  }
}

export const DEFAULT_SAVE_TYPE = "text/csv;charset=utf-8";
export const DEFAULT_READ_TYPES = ".csv,.json";
