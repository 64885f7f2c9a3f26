// Encrypted JSON backups: one password slot over the envelope's primitives; the application's reader and the offline page's reader with its error codes.
import {
  CIPHER_NAME,
  CorruptPayloadError,
  IV_BYTES,
  MalformedEnvelopeError,
  PBKDF2_ITERATIONS,
  SALT_BYTES,
  UnsupportedEnvelopeError,
  WRAPPED_KEY_BYTES,
  WrongSecretError,
  bytesToBase64,
  decodeBase64Field,
  decryptPayload,
  derivePasswordKey,
  encryptPayload,
  generateDataKey,
  isValidIterations,
  makeIv,
  makeSalt,
  passwordKdf,
  unwrapDataKey,
  wrapDataKey,
  type PasswordKdf,
} from "../lib/crypto/envelope";

export const ENCRYPTED_BACKUP_FORMAT = "kwintar-encrypted-backup";

interface BackupHeader {
  format: typeof ENCRYPTED_BACKUP_FORMAT;
  v: 1;
  cipher: typeof CIPHER_NAME;
  kdf: PasswordKdf;
  key: { salt: string; iv: string; wrapped: string };
  iv: string;
}

/** The additional data: the header rebuilt from its values in the fixed order, never the file's own text. */
function headerAad(header: BackupHeader): Uint8Array {
  return new TextEncoder().encode(
    JSON.stringify({
      format: ENCRYPTED_BACKUP_FORMAT,
      v: 1,
      cipher: CIPHER_NAME,
      kdf: { name: header.kdf.name, hash: header.kdf.hash, iterations: header.kdf.iterations },
      key: { salt: header.key.salt, iv: header.key.iv, wrapped: header.key.wrapped },
      iv: header.iv,
    }),
  );
}

export async function encryptBackup(text: string, password: string): Promise<string> {
  const dataKey = await generateDataKey();
  const salt = makeSalt();
  const kdf = passwordKdf(PBKDF2_ITERATIONS);
  const wrapped = await wrapDataKey(
    dataKey,
    await derivePasswordKey(password, salt, kdf.iterations),
  );
  const iv = makeIv();
  const header: BackupHeader = {
    format: ENCRYPTED_BACKUP_FORMAT,
    v: 1,
    cipher: CIPHER_NAME,
    kdf,
    key: {
      salt: bytesToBase64(salt),
      iv: bytesToBase64(wrapped.iv),
      wrapped: bytesToBase64(wrapped.wrapped),
    },
    iv: bytesToBase64(iv),
  };
  const aad = headerAad(header);
  const ciphertext = await encryptPayload(dataKey, iv, new TextEncoder().encode(text), aad);
  const headerJson = new TextDecoder().decode(aad);
  return `${headerJson.slice(0, -1)},"ciphertext":${JSON.stringify(bytesToBase64(ciphertext))}}`;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function parseObject(text: string): Record<string, unknown> | null {
  try {
    const value: unknown = JSON.parse(text);
    return isObject(value) ? value : null;
  } catch {
    return null;
  }
}

export function isEncryptedBackup(text: string): boolean {
  return parseObject(text)?.format === ENCRYPTED_BACKUP_FORMAT;
}

interface CheckedBackup {
  header: BackupHeader;
  salt: Uint8Array;
  wrapIv: Uint8Array;
  wrapped: Uint8Array;
  iv: Uint8Array;
  ciphertext: Uint8Array;
}

const BASE64_TEXT = /^[A-Za-z0-9+/]*={0,2}$/;

async function openBackup(
  checked: CheckedBackup,
  password: string,
  wrongPassword: () => Error,
  corrupt: () => Error,
): Promise<string> {
  const wrappingKey = await derivePasswordKey(
    password,
    checked.salt,
    checked.header.kdf.iterations,
    ["unwrapKey"],
  );
  let dataKey: CryptoKey;
  try {
    dataKey = await unwrapDataKey(
      { iv: checked.wrapIv, wrapped: checked.wrapped },
      wrappingKey,
      false,
      ["decrypt"],
    );
  } catch {
    throw wrongPassword();
  }
  let plaintext: Uint8Array;
  try {
    plaintext = await decryptPayload(
      dataKey,
      checked.iv,
      checked.ciphertext,
      headerAad(checked.header),
    );
  } catch {
    throw corrupt();
  }
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(plaintext);
  } catch {
    throw corrupt();
  }
}

/** The application's reader: classed errors with the envelope's error classes. */
export async function decryptBackup(text: string, password: string): Promise<string> {
  const value = parseObject(text);
  if (!value || value.format !== ENCRYPTED_BACKUP_FORMAT) {
    throw new MalformedEnvelopeError("Not an encrypted Kwintar backup");
  }
  if (!("v" in value)) throw new MalformedEnvelopeError("Encrypted backup has no version");
  if (value.v !== 1) {
    throw new UnsupportedEnvelopeError(`Unsupported encrypted backup version: ${String(value.v)}`);
  }
  const invalid = () => new MalformedEnvelopeError("Encrypted backup fields are invalid");
  const kdf = value.kdf;
  const key = value.key;
  if (
    value.cipher !== CIPHER_NAME ||
    !isObject(kdf) ||
    kdf.name !== "PBKDF2" ||
    kdf.hash !== "SHA-256" ||
    !isValidIterations(kdf.iterations) ||
    !isObject(key)
  ) {
    throw invalid();
  }
  const salt = decodeBase64Field(key.salt, SALT_BYTES);
  const wrapIv = decodeBase64Field(key.iv, IV_BYTES);
  const wrapped = decodeBase64Field(key.wrapped, WRAPPED_KEY_BYTES);
  const iv = decodeBase64Field(value.iv, IV_BYTES);
  const cipherText = value.ciphertext;
  if (
    !salt ||
    !wrapIv ||
    !wrapped ||
    !iv ||
    typeof cipherText !== "string" ||
    cipherText.length === 0 ||
    !BASE64_TEXT.test(cipherText)
  ) {
    throw invalid();
  }
  const ciphertext = decodeBase64Field(cipherText, null);
  if (!ciphertext) throw new MalformedEnvelopeError("Encrypted backup ciphertext is not base64");
  const header: BackupHeader = {
    format: ENCRYPTED_BACKUP_FORMAT,
    v: 1,
    cipher: CIPHER_NAME,
    kdf: passwordKdf(kdf.iterations),
    key: { salt: key.salt as string, iv: key.iv as string, wrapped: key.wrapped as string },
    iv: value.iv as string,
  };
  return openBackup(
    { header, salt, wrapIv, wrapped, iv, ciphertext },
    password,
    () => new WrongSecretError(),
    () => new CorruptPayloadError(),
  );
}

// ---- the offline page's reader ----

export type DecryptToolCode =
  | "NOT_BACKUP"
  | "UNSUPPORTED_VERSION"
  | "MALFORMED"
  | "NO_WEBCRYPTO"
  | "WRONG_PASSWORD"
  | "CORRUPT";

export class DecryptToolError extends Error {
  override name = "DecryptToolError";
  readonly code: DecryptToolCode;
  constructor(code: DecryptToolCode, message: string) {
    super(message);
    this.code = code;
  }
}

function decodeToolField(value: unknown, field: string, length: number | null): Uint8Array {
  if (typeof value !== "string" || !BASE64_TEXT.test(value)) {
    throw new DecryptToolError("MALFORMED", `${field} is not base64`);
  }
  const bytes = decodeBase64Field(value, null);
  if (!bytes) throw new DecryptToolError("MALFORMED", `${field} is not base64`);
  if (length === null ? bytes.length === 0 : bytes.length !== length) {
    throw new DecryptToolError("MALFORMED", `${field} has the wrong length`);
  }
  return bytes;
}

/** The offline page's one operation: checks in the page's own order, each refusal with its code. */
export async function decryptBackupText(text: string, password: string): Promise<string> {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new DecryptToolError("NOT_BACKUP", "Not JSON");
  }
  if (!isObject(value) || value.format !== ENCRYPTED_BACKUP_FORMAT) {
    throw new DecryptToolError("NOT_BACKUP", "Not an encrypted Kwintar backup");
  }
  if (value.v !== 1) {
    throw new DecryptToolError(
      "v" in value ? "UNSUPPORTED_VERSION" : "MALFORMED",
      `Unsupported version: ${String(value.v)}`,
    );
  }
  const kdf = value.kdf;
  if (
    value.cipher !== CIPHER_NAME ||
    !isObject(kdf) ||
    kdf.name !== "PBKDF2" ||
    kdf.hash !== "SHA-256"
  ) {
    throw new DecryptToolError("MALFORMED", "Unknown cipher or KDF");
  }
  if (!isValidIterations(kdf.iterations)) {
    throw new DecryptToolError("MALFORMED", "Iterations out of range");
  }
  const key = value.key;
  if (!isObject(key)) throw new DecryptToolError("MALFORMED", "Missing key slot");
  const salt = decodeToolField(key.salt, "key.salt", SALT_BYTES);
  const wrapIv = decodeToolField(key.iv, "key.iv", IV_BYTES);
  const wrapped = decodeToolField(key.wrapped, "key.wrapped", WRAPPED_KEY_BYTES);
  const iv = decodeToolField(value.iv, "iv", IV_BYTES);
  const ciphertext = decodeToolField(value.ciphertext, "ciphertext", null);
  const header: BackupHeader = {
    format: ENCRYPTED_BACKUP_FORMAT,
    v: 1,
    cipher: CIPHER_NAME,
    kdf: passwordKdf(kdf.iterations),
    key: { salt: key.salt as string, iv: key.iv as string, wrapped: key.wrapped as string },
    iv: value.iv as string,
  };
  // Only now, so that a damaged file is reported as damaged even without Web Crypto.
  if (!globalThis.crypto?.subtle) {
    throw new DecryptToolError("NO_WEBCRYPTO", "WebCrypto unavailable");
  }
  return openBackup(
    { header, salt, wrapIv, wrapped, iv, ciphertext },
    password,
    () => new DecryptToolError("WRONG_PASSWORD", "Wrong password"),
    () => new DecryptToolError("CORRUPT", "Backup is damaged"),
  );
}

/** "x-zaszyfrowana.json" becomes "x-odszyfrowana.json"; any other name gets the suffix. */
export function decryptedFileName(name: string): string {
  return `${name.replace(/\.json$/i, "").replace(/-zaszyfrowana$/, "")}-odszyfrowana.json`;
}
