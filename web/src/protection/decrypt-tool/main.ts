// The offline decryption page's script: reads the chosen file, decrypts it with the shared reader and offers the result as a download.
import {
  decryptBackupText,
  decryptedFileName,
  DecryptToolError,
  type DecryptToolCode,
} from "../backup-crypto";

declare global {
  interface Window {
    kwintarDecrypt?: { decryptBackupText: typeof decryptBackupText };
  }
}

const MESSAGES: Record<DecryptToolCode, string> = {
  NOT_BACKUP: "To nie jest zaszyfrowana kopia Kwintara.",
  UNSUPPORTED_VERSION:
    "Ta kopia ma nowszą wersję formatu, niż obsługuje to narzędzie. Zapisz nowe narzędzie z Kwintara.",
  MALFORMED: "Plik kopii jest uszkodzony (brakujące lub błędne pola).",
  WRONG_PASSWORD: "Błędne hasło.",
  CORRUPT: "Plik kopii jest uszkodzony — zawartość nie przeszła weryfikacji.",
  NO_WEBCRYPTO:
    "Ta przeglądarka nie udostępnia szyfrowania dla pliku otwartego z dysku. Otwórz narzędzie w Chrome lub Firefoksie.",
};
const FALLBACK = "Nie udało się odszyfrować kopii.";

window.kwintarDecrypt = { decryptBackupText };

function element<T extends HTMLElement>(id: string): T {
  const found = document.getElementById(id);
  if (!found) throw new Error(`#${id} missing`);
  return found as T;
}

const fileInput = element<HTMLInputElement>("file");
const passwordInput = element<HTMLInputElement>("password");
const runButton = element<HTMLButtonElement>("run");
const status = element<HTMLParagraphElement>("status");

// Every text shown is set as text, never as markup: file names come from the user.
function show(text: string, kind: "ok" | "error" | ""): void {
  status.textContent = text;
  status.className = kind;
}

function download(name: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

async function run(): Promise<void> {
  const file = fileInput.files?.[0];
  if (!file) {
    show("Wybierz plik kopii.", "error");
    return;
  }
  if (passwordInput.value === "") {
    show("Wpisz hasło.", "error");
    return;
  }
  runButton.disabled = true;
  show("Odszyfrowuję…", "");
  try {
    const plain = await decryptBackupText(await file.text(), passwordInput.value);
    const name = decryptedFileName(file.name);
    download(name, plain);
    show(`Gotowe — zapisano ${name}. Zaimportuj ten plik w Kwintaru.`, "ok");
  } catch (error) {
    show(error instanceof DecryptToolError ? MESSAGES[error.code] : FALLBACK, "error");
  } finally {
    runButton.disabled = false;
  }
}

runButton.addEventListener("click", () => void run());
