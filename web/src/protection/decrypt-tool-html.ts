// The offline decryption page as text, built from its own entry; imported only when the user saves it.
import html from "virtual:kwintar-decrypt-tool";
import { platform } from "../platform";
import { DECRYPT_TOOL_FILE_NAME, DECRYPT_TOOL_MIME_TYPE } from "./decrypt-tool/document";

export const DECRYPT_TOOL_HTML: string = html;

/** Saves the page as "kwintar-decrypt.html"; a cancelled save dialog rejects with SaveCancelledError. */
export function saveDecryptTool(): Promise<void> {
  return platform.saveFile(DECRYPT_TOOL_FILE_NAME, DECRYPT_TOOL_HTML, DECRYPT_TOOL_MIME_TYPE);
}
