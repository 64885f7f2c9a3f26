// The browser's platform implementation: downloads through a temporary link, reads through a file input.
import {
  DEFAULT_READ_TYPES,
  DEFAULT_SAVE_TYPE,
  type PickedFile,
  type PlatformImplementation,
} from "./types";

/** Hands the text to the browser as a download; the browser cannot tell whether the user kept it. */
async function saveFile(
  fileName: string,
  content: string,
  mimeType: string = DEFAULT_SAVE_TYPE,
): Promise<void> {
  const url = URL.createObjectURL(new Blob([content], { type: mimeType }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    URL.revokeObjectURL(url);
  }
}

/** The whole file decoded as UTF-8; a file that cannot be read rejects with the reader's failure. */
function readText(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error(`Cannot read ${file.name}`));
    reader.readAsText(file, "utf-8");
  });
}

/**
 * Opens the file picker limited to `accept` and resolves with the first chosen file, or null when
 * the picker closes without a choice. A file whose text cannot be read rejects with that failure.
 */
function readFile(accept: string = DEFAULT_READ_TYPES): Promise<PickedFile | null> {
  return new Promise((resolve, reject) => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = accept;
    input.style.display = "none";
    let settled = false;
    const finish = () => {
      settled = true;
      input.remove();
    };
    input.addEventListener("change", () => {
      if (settled) return;
      const file = input.files?.[0];
      finish();
      if (!file) {
        resolve(null);
        return;
      }
      readText(file).then((content) => resolve({ name: file.name, content }), reject);
    });
    input.addEventListener("cancel", () => {
      if (settled) return;
      finish();
      resolve(null);
    });
    document.body.appendChild(input);
    input.click();
  });
}

function reloadPage(): void {
  window.location.reload();
}

export const browserPlatform: PlatformImplementation = { saveFile, readFile, reloadPage };
