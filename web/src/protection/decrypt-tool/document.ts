// The offline decryption page's document around its script: Polish, self-contained, with its own strict policy.

export const DECRYPT_TOOL_FILE_NAME = "kwintar-decrypt.html";
export const DECRYPT_TOOL_MIME_TYPE = "text/html;charset=utf-8";

const POLICY =
  "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'none'; img-src data:; base-uri 'none'; form-action 'none'";

const STYLE = `
:root{--text:#1a1a1a;--bg:#fafafa;--muted:#666;--card:#fff;--line:#ddd;--ok:#15803d;--err:#b91c1c;color-scheme:light dark}
@media (prefers-color-scheme:dark){:root{--text:#eee;--bg:#121212;--muted:#aaa;--card:#1e1e1e;--line:#333;--ok:#4ade80;--err:#f87171}}
*{box-sizing:border-box}
body{margin:0;background:var(--bg);color:var(--text);font:16px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,sans-serif}
main{max-width:640px;margin:0 auto;padding:24px 16px}
h1{font-size:1.5rem;margin:0 0 .25rem}
.muted{color:var(--muted)}
section{background:var(--card);border:1px solid var(--line);border-radius:8px;padding:16px;margin-top:16px}
label{display:block;font-weight:600;margin-top:12px}
input{display:block;width:100%;margin-top:4px;padding:8px;border:1px solid var(--line);border-radius:8px;background:var(--bg);color:var(--text);font:inherit}
button{margin-top:16px;padding:8px 16px;border:1px solid var(--line);border-radius:8px;background:var(--text);color:var(--bg);font:inherit;cursor:pointer}
button:disabled{cursor:progress;opacity:.6}
#status{min-height:1.5em;margin-top:12px}
#status.ok{color:var(--ok)}
#status.error{color:var(--err)}
code{font-family:ui-monospace,Menlo,Consolas,monospace}
small{display:block;margin-top:12px;color:var(--muted)}
`;

const BODY = `<main>
<h1>Odszyfrowanie kopii Kwintara</h1>
<p class="muted">Działa bez internetu i bez Kwintara. Plik i hasło nie opuszczają tego komputera.</p>
<section>
<label for="file">Zaszyfrowana kopia (.json)</label>
<input id="file" type="file" accept=".json,application/json">
<label for="password">Hasło główne</label>
<input id="password" type="password" autocomplete="current-password">
<button id="run" type="button">Odszyfruj</button>
<p id="status" role="status" aria-live="polite"></p>
</section>
<section>
<h2>Jak to działa</h2>
<p>Zaszyfrowana kopia to plik JSON w formacie <code>kwintar-encrypted-backup</code>, wersja 1. Narzędzie:</p>
<ol>
<li>wylicza klucz z hasła (PBKDF2-SHA-256, sól i liczba iteracji z pliku; hasło w normalizacji Unicode NFC),</li>
<li>tym kluczem odpakowuje losowy klucz danych (AES-256-GCM, pole <code>key</code>) — tu wychodzi błędne hasło,</li>
<li>kluczem danych odszyfrowuje pole <code>ciphertext</code> (AES-256-GCM, IV z pola <code>iv</code>); dane uwierzytelniające to nagłówek pliku (wszystko poza <code>ciphertext</code>) zapisany jako JSON w stałej kolejności pól — każda zmiana nagłówka lub danych kończy się błędem,</li>
<li>zapisuje wynik jako zwykłą kopię JSON, którą można zaimportować w Kwintaru.</li>
</ol>
<small>Kod narzędzia jest w tym pliku — możesz go przeczytać (Pokaż źródło strony).</small>
</section>
</main>`;

/** The whole page with `script` inline; a "</script" inside the code cannot end the element early. */
export function decryptToolDocument(script: string): string {
  // "<!--" would switch the HTML parser into its escaped script state; the bundle never has it.
  if (script.includes("<!--")) throw new Error("The decryption tool's script contains <!--");
  const safeScript = script.replace(/<\/(script)/gi, "<\\/$1");
  return `<!doctype html>
<html lang="pl">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="${POLICY}">
<title>Kwintar — odszyfrowanie kopii</title>
<style>${STYLE}</style>
</head>
<body>
${BODY}
<script>${safeScript}</script>
</body>
</html>
`;
}
