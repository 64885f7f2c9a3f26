// The recovery-key text file that the protection wizard offers for download.

export const RECOVERY_KEY_FILE_NAME = "kwintar-klucz-odzyskiwania.txt";
export const RECOVERY_KEY_FILE_TYPE = "text/plain;charset=utf-8";

/** The file's text: lines joined by a line feed, ending with one. */
export function RECOVERY_KEY_FILE_TEXT(display: string): string {
  return [
    "Kwintar — klucz odzyskiwania",
    "",
    display,
    "",
    "Ten klucz odblokowuje Twoje dane w Kwintaru, gdy zapomnisz hasła głównego.",
    "Przechowuj go w bezpiecznym miejscu, oddzielnie od urządzenia.",
    "",
  ].join("\n");
}
