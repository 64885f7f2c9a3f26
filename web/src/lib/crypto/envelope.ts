// The encrypted database envelope, its key hierarchy and the recovery-key text, over the platform's Web Crypto; shared with the offline decryption page.

/** Written into every new password slot. */
export const PBKDF2_ITERATIONS = 600_000;
/** The most a header may ask for, so that a damaged header cannot make a derivation run for hours. */
export const MAX_ITERATIONS = 10_000_000;
export const SALT_BYTES = 16;
export const IV_BYTES = 12;
export const WRAPPED_KEY_BYTES = 48;
export const TAG_BYTES = 16;
export const RECOVERY_KEY_BYTES = 20;
export const CIPHER_NAME = "AES-256-GCM";
export const RECOVERY_KDF_NAME = "HKDF-SHA-256";
const RECOVERY_INFO = "kwintar-recovery-v1";

/** "KWINTAR" followed by a zero byte opens every envelope. */
export const ENVELOPE_MAGIC = new Uint8Array([0x4b, 0x57, 0x49, 0x4e, 0x54, 0x41, 0x52, 0x00]);
const PREFIX_BYTES = 12;

/** Crockford's base32 alphabet: no I, L, O or U. */
export const RECOVERY_ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

export class WrongSecretError extends Error {
  override name = "WrongSecretError";
  constructor(message = "Wrong password or recovery key") {
    super(message);
  }
}

export class CorruptPayloadError extends Error {
  override name = "CorruptPayloadError";
  constructor(message = "Encrypted payload failed authentication") {
    super(message);
  }
}

export class MalformedEnvelopeError extends Error {
  override name = "MalformedEnvelopeError";
  constructor(message = "Malformed envelope") {
    super(message);
  }
}

export class UnsupportedEnvelopeError extends Error {
  override name = "UnsupportedEnvelopeError";
  constructor(message = "Unsupported envelope version") {
    super(message);
  }
}

export class InvalidRecoveryKeyError extends Error {
  override name = "InvalidRecoveryKeyError";
  constructor(message = "Invalid recovery key format") {
    super(message);
  }
}

export interface PasswordKdf {
  name: "PBKDF2";
  hash: "SHA-256";
  iterations: number;
}

export interface WrappedKey {
  iv: Uint8Array;
  wrapped: Uint8Array;
}

export interface PasswordSlot {
  salt: string;
  iv: string;
  wrapped: string;
}

export interface RecoverySlot {
  kdf: "HKDF-SHA-256";
  salt: string;
  iv: string;
  wrapped: string;
}

export interface EnvelopeSlots {
  password: PasswordSlot;
  recovery: RecoverySlot;
}

export interface EnvelopeHeader {
  v: 1;
  cipher: "AES-256-GCM";
  iv: string;
  kdf: PasswordKdf;
  slots: EnvelopeSlots;
}

export interface ParsedEnvelope {
  header: EnvelopeHeader;
  aad: Uint8Array;
  ciphertext: Uint8Array;
}

export interface RecoveryKey {
  bytes: Uint8Array;
  display: string;
}

/** Bytes as Web Crypto wants them: a view over a plain ArrayBuffer. */
type Bytes = Uint8Array<ArrayBuffer>;

function subtle(): SubtleCrypto {
  return globalThis.crypto.subtle;
}

function own(bytes: Uint8Array): Bytes {
  return new Uint8Array(bytes);
}

export function randomBytes(count: number): Uint8Array {
  return globalThis.crypto.getRandomValues(new Uint8Array(count));
}

export function makeSalt(): Uint8Array {
  return randomBytes(SALT_BYTES);
}

export function makeIv(): Uint8Array {
  return randomBytes(IV_BYTES);
}

// ---- base64 ----

const BASE64_PATTERN = /^[A-Za-z0-9+/]*={0,2}$/;

export function bytesToBase64(bytes: Uint8Array): string {
  let text = "";
  // Chunked, so that a large payload does not overflow the argument list.
  for (let start = 0; start < bytes.length; start += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(start, start + 0x8000));
  }
  return btoa(text);
}

/** Standard base64 with "=" padding; throws on anything else. */
export function base64ToBytes(text: string): Uint8Array {
  if (!BASE64_PATTERN.test(text)) throw new Error("Not base64");
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

/** The decoded bytes when `value` is base64 text of exactly `length` bytes (any length when null). */
export function decodeBase64Field(value: unknown, length: number | null): Uint8Array | null {
  if (typeof value !== "string") return null;
  try {
    const bytes = base64ToBytes(value);
    if (length !== null && bytes.length !== length) return null;
    return bytes;
  } catch {
    return null;
  }
}

// ---- recovery key ----

export function encodeRecoveryKey(bytes: Uint8Array): string {
  let buffer = 0;
  let bits = 0;
  let text = "";
  for (const byte of bytes) {
    buffer = ((buffer << 8) | byte) & 0xfff;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      text += RECOVERY_ALPHABET[(buffer >> bits) & 31];
    }
  }
  if (bits > 0) text += RECOVERY_ALPHABET[(buffer << (5 - bits)) & 31];
  return (text.match(/.{1,4}/g) ?? []).join("-");
}

export function generateRecoveryKey(): RecoveryKey {
  const bytes = randomBytes(RECOVERY_KEY_BYTES);
  return { bytes, display: encodeRecoveryKey(bytes) };
}

/** Reads a typed key leniently: any case, blanks or dashes, O for 0 and I or L for 1. */
export function parseRecoveryKey(text: string): Uint8Array {
  const cleaned = text.toUpperCase().replace(/[\s-]/g, "").replace(/O/g, "0").replace(/[IL]/g, "1");
  if (cleaned.length !== 32) throw new InvalidRecoveryKeyError();
  const bytes = new Uint8Array(RECOVERY_KEY_BYTES);
  let buffer = 0;
  let bits = 0;
  let count = 0;
  for (const char of cleaned) {
    const value = RECOVERY_ALPHABET.indexOf(char);
    if (value < 0) throw new InvalidRecoveryKeyError();
    buffer = ((buffer << 5) | value) & 0xfff;
    bits += 5;
    if (bits >= 8) {
      bits -= 8;
      bytes[count] = (buffer >> bits) & 0xff;
      count += 1;
    }
  }
  return bytes;
}

// ---- keys ----

/** PBKDF2-HMAC-SHA-256 over the NFC form of the password, as an AES-GCM key that only wraps. */
export async function derivePasswordKey(
  password: string,
  salt: Uint8Array,
  iterations: number,
  usages: KeyUsage[] = ["wrapKey", "unwrapKey"],
): Promise<CryptoKey> {
  const material = await subtle().importKey(
    "raw",
    own(new TextEncoder().encode(password.normalize("NFC"))),
    "PBKDF2",
    false,
    ["deriveKey"],
  );
  return subtle().deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt: own(salt), iterations },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    usages,
  );
}

export async function deriveRecoveryWrappingKey(
  recoveryBytes: Uint8Array,
  salt: Uint8Array,
): Promise<CryptoKey> {
  const material = await subtle().importKey("raw", own(recoveryBytes), "HKDF", false, [
    "deriveKey",
  ]);
  return subtle().deriveKey(
    {
      name: "HKDF",
      hash: "SHA-256",
      salt: own(salt),
      info: own(new TextEncoder().encode(RECOVERY_INFO)),
    },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["wrapKey", "unwrapKey"],
  );
}

export function generateDataKey(): Promise<CryptoKey> {
  return subtle().generateKey({ name: "AES-GCM", length: 256 }, true, [
    "encrypt",
    "decrypt",
  ]) as Promise<CryptoKey>;
}

/** A data key from its 32 raw bytes (tests and fixtures). */
export function importDataKey(raw: Uint8Array): Promise<CryptoKey> {
  return subtle().importKey("raw", own(raw), { name: "AES-GCM" }, true, ["encrypt", "decrypt"]);
}

export async function wrapDataKey(
  dataKey: CryptoKey,
  wrappingKey: CryptoKey,
  iv: Uint8Array = makeIv(),
): Promise<WrappedKey> {
  const wrapped = await subtle().wrapKey("raw", dataKey, wrappingKey, {
    name: "AES-GCM",
    iv: own(iv),
  });
  return { iv, wrapped: new Uint8Array(wrapped) };
}

/** Any failure, whatever its cause, is a wrong secret: nothing more is told. */
export async function unwrapDataKey(
  slot: WrappedKey,
  wrappingKey: CryptoKey,
  extractable = true,
  usages: KeyUsage[] = ["encrypt", "decrypt"],
): Promise<CryptoKey> {
  try {
    return await subtle().unwrapKey(
      "raw",
      own(slot.wrapped),
      wrappingKey,
      { name: "AES-GCM", iv: own(slot.iv) },
      { name: "AES-GCM" },
      extractable,
      usages,
    );
  } catch {
    throw new WrongSecretError();
  }
}

export async function encryptPayload(
  key: CryptoKey,
  iv: Uint8Array,
  plaintext: Uint8Array,
  additionalData: Uint8Array,
): Promise<Uint8Array> {
  const ciphertext = await subtle().encrypt(
    { name: "AES-GCM", iv: own(iv), additionalData: own(additionalData), tagLength: 128 },
    key,
    own(plaintext),
  );
  return new Uint8Array(ciphertext);
}

export async function decryptPayload(
  key: CryptoKey,
  iv: Uint8Array,
  ciphertext: Uint8Array,
  additionalData: Uint8Array,
): Promise<Uint8Array> {
  try {
    const plaintext = await subtle().decrypt(
      { name: "AES-GCM", iv: own(iv), additionalData: own(additionalData), tagLength: 128 },
      key,
      own(ciphertext),
    );
    return new Uint8Array(plaintext);
  } catch {
    throw new CorruptPayloadError();
  }
}

// ---- slots ----

export function passwordKdf(iterations = PBKDF2_ITERATIONS): PasswordKdf {
  return { name: "PBKDF2", hash: "SHA-256", iterations };
}

/** A password slot for `dataKey`; salt and IV are fresh unless given (fixtures). */
export async function makePasswordSlot(
  dataKey: CryptoKey,
  password: string,
  kdf: PasswordKdf,
  salt: Uint8Array = makeSalt(),
  iv: Uint8Array = makeIv(),
): Promise<PasswordSlot> {
  const wrappingKey = await derivePasswordKey(password, salt, kdf.iterations);
  const wrapped = await wrapDataKey(dataKey, wrappingKey, iv);
  return {
    salt: bytesToBase64(salt),
    iv: bytesToBase64(wrapped.iv),
    wrapped: bytesToBase64(wrapped.wrapped),
  };
}

export async function makeRecoverySlot(
  dataKey: CryptoKey,
  recoveryBytes: Uint8Array,
  salt: Uint8Array = makeSalt(),
  iv: Uint8Array = makeIv(),
): Promise<RecoverySlot> {
  const wrappingKey = await deriveRecoveryWrappingKey(recoveryBytes, salt);
  const wrapped = await wrapDataKey(dataKey, wrappingKey, iv);
  return {
    kdf: RECOVERY_KDF_NAME,
    salt: bytesToBase64(salt),
    iv: bytesToBase64(wrapped.iv),
    wrapped: bytesToBase64(wrapped.wrapped),
  };
}

function slotBytes(slot: { iv: string; wrapped: string }): WrappedKey {
  return { iv: base64ToBytes(slot.iv), wrapped: base64ToBytes(slot.wrapped) };
}

export async function openPasswordSlot(
  header: Pick<EnvelopeHeader, "kdf" | "slots">,
  password: string,
): Promise<CryptoKey> {
  const slot = header.slots.password;
  const wrappingKey = await derivePasswordKey(
    password,
    base64ToBytes(slot.salt),
    header.kdf.iterations,
  );
  return unwrapDataKey(slotBytes(slot), wrappingKey);
}

export async function openRecoverySlot(
  header: Pick<EnvelopeHeader, "slots">,
  recoveryBytes: Uint8Array,
): Promise<CryptoKey> {
  const slot = header.slots.recovery;
  const wrappingKey = await deriveRecoveryWrappingKey(recoveryBytes, base64ToBytes(slot.salt));
  return unwrapDataKey(slotBytes(slot), wrappingKey);
}

// ---- envelope ----

export function hasEnvelopeMagic(bytes: Uint8Array): boolean {
  return (
    bytes.length >= ENVELOPE_MAGIC.length &&
    ENVELOPE_MAGIC.every((byte, index) => bytes[index] === byte)
  );
}

/** Compact JSON with the fields in their fixed order; fields the header does not define are dropped. */
function headerText(header: EnvelopeHeader): string {
  const { password, recovery } = header.slots;
  return JSON.stringify({
    v: 1,
    cipher: CIPHER_NAME,
    iv: header.iv,
    kdf: { name: header.kdf.name, hash: header.kdf.hash, iterations: header.kdf.iterations },
    slots: {
      password: { salt: password.salt, iv: password.iv, wrapped: password.wrapped },
      recovery: {
        kdf: recovery.kdf,
        salt: recovery.salt,
        iv: recovery.iv,
        wrapped: recovery.wrapped,
      },
    },
  });
}

/** Magic, the big-endian length of the header text, the text: the start of the file and the payload's additional data. */
export function envelopePrefix(header: EnvelopeHeader): Uint8Array {
  const text = new TextEncoder().encode(headerText(header));
  const prefix = new Uint8Array(PREFIX_BYTES + text.length);
  prefix.set(ENVELOPE_MAGIC, 0);
  new DataView(prefix.buffer).setUint32(8, text.length, false);
  prefix.set(text, PREFIX_BYTES);
  return prefix;
}

export function encodeEnvelope(header: EnvelopeHeader, ciphertext: Uint8Array): Uint8Array {
  const prefix = envelopePrefix(header);
  const bytes = new Uint8Array(prefix.length + ciphertext.length);
  bytes.set(prefix, 0);
  bytes.set(ciphertext, prefix.length);
  return bytes;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function isValidIterations(value: unknown): value is number {
  return (
    typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= MAX_ITERATIONS
  );
}

function validKdf(value: unknown): PasswordKdf | null {
  if (!isObject(value)) return null;
  if (value.name !== "PBKDF2" || value.hash !== "SHA-256") return null;
  if (!isValidIterations(value.iterations)) return null;
  return passwordKdf(value.iterations);
}

function validSlot(value: unknown): PasswordSlot | null {
  if (!isObject(value)) return null;
  const { salt, iv, wrapped } = value;
  if (
    !decodeBase64Field(salt, SALT_BYTES) ||
    !decodeBase64Field(iv, IV_BYTES) ||
    !decodeBase64Field(wrapped, WRAPPED_KEY_BYTES)
  ) {
    return null;
  }
  return { salt: salt as string, iv: iv as string, wrapped: wrapped as string };
}

function validHeader(value: Record<string, unknown>): EnvelopeHeader | null {
  if (value.cipher !== CIPHER_NAME || !decodeBase64Field(value.iv, IV_BYTES)) return null;
  const kdf = validKdf(value.kdf);
  if (!kdf || !isObject(value.slots)) return null;
  const password = validSlot(value.slots.password);
  const recovery = isObject(value.slots.recovery) ? value.slots.recovery : null;
  const recoverySlot = recovery && recovery.kdf === RECOVERY_KDF_NAME ? validSlot(recovery) : null;
  if (!password || !recoverySlot) return null;
  return {
    v: 1,
    cipher: CIPHER_NAME,
    iv: value.iv as string,
    kdf,
    slots: { password, recovery: { kdf: RECOVERY_KDF_NAME, ...recoverySlot } },
  };
}

/** Reads an envelope; every refusal is a classed error with its own message. */
export function parseEnvelope(bytes: Uint8Array): ParsedEnvelope {
  if (!hasEnvelopeMagic(bytes)) throw new MalformedEnvelopeError("Missing envelope magic");
  if (bytes.length < PREFIX_BYTES) throw new MalformedEnvelopeError("Truncated envelope prefix");
  const length = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength).getUint32(8, false);
  if (length === 0 || PREFIX_BYTES + length + TAG_BYTES > bytes.length) {
    throw new MalformedEnvelopeError("Header length out of range");
  }
  const end = PREFIX_BYTES + length;
  let parsed: unknown;
  try {
    const text = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true }).decode(
      bytes.subarray(PREFIX_BYTES, end),
    );
    parsed = JSON.parse(text);
  } catch {
    throw new MalformedEnvelopeError("Header is not valid JSON");
  }
  if (!isObject(parsed) || !("v" in parsed)) {
    throw new MalformedEnvelopeError("Header has no version");
  }
  if (parsed.v !== 1) {
    throw new UnsupportedEnvelopeError(`Unsupported envelope version: ${String(parsed.v)}`);
  }
  const header = validHeader(parsed);
  if (!header) throw new MalformedEnvelopeError("Header fields are invalid");
  return {
    header,
    aad: bytes.slice(0, end),
    ciphertext: bytes.slice(end),
  };
}

/** A new envelope of `image` under `dataKey`: a fresh payload IV unless one is given (fixtures). */
export async function buildEnvelope(
  dataKey: CryptoKey,
  kdf: PasswordKdf,
  slots: EnvelopeSlots,
  image: Uint8Array,
  iv: Uint8Array = makeIv(),
): Promise<Uint8Array> {
  const header: EnvelopeHeader = { v: 1, cipher: CIPHER_NAME, iv: bytesToBase64(iv), kdf, slots };
  const ciphertext = await encryptPayload(dataKey, iv, image, envelopePrefix(header));
  return encodeEnvelope(header, ciphertext);
}

export function openEnvelope(parsed: ParsedEnvelope, dataKey: CryptoKey): Promise<Uint8Array> {
  return decryptPayload(dataKey, base64ToBytes(parsed.header.iv), parsed.ciphertext, parsed.aad);
}
