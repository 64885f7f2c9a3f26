// Encrypted backups: the round trip through both readers, what the authenticated header tolerates and refuses, the offline page's codes and file names.
import { beforeAll, describe, expect, it, vi } from "vitest";
import {
  decryptBackup,
  decryptBackupText,
  decryptedFileName,
  encryptBackup,
  isEncryptedBackup,
} from "../src/protection/backup-crypto";
import { CorruptPayloadError, WrongSecretError } from "../src/lib/crypto/envelope";

vi.setConfig({ testTimeout: 30_000 });

const PLAIN = '{"version":1,"timestamp":1,"data":{"note":"Zażółć gęślą jaźń — „cytat” 😀\\n"}}';
const PASSWORD = "hasło główne dwanaście";
let encrypted: string;

beforeAll(async () => {
  encrypted = await encryptBackup(PLAIN, PASSWORD);
}, 30_000);

const edit = (change: (value: Record<string, unknown>) => void): string => {
  const value = JSON.parse(encrypted) as Record<string, unknown>;
  change(value);
  return JSON.stringify(value);
};

async function appOutcome(text: string, password = PASSWORD): Promise<string> {
  try {
    return `ok ${(await decryptBackup(text, password)) === PLAIN}`;
  } catch (error) {
    return `${(error as Error).name}: ${(error as Error).message}`;
  }
}

async function toolOutcome(text: string, password = PASSWORD): Promise<string> {
  try {
    return `ok ${(await decryptBackupText(text, password)) === PLAIN}`;
  } catch (error) {
    return `${(error as { code?: string }).code ?? "?"}: ${(error as Error).message}`;
  }
}

describe("encrypted backup", () => {
  it("is compact JSON in the fixed field order and opens in both readers byte for byte", async () => {
    expect(Object.keys(JSON.parse(encrypted) as object)).toEqual([
      "format",
      "v",
      "cipher",
      "kdf",
      "key",
      "iv",
      "ciphertext",
    ]);
    expect(encrypted).toMatch(
      /^\{"format":"kwintar-encrypted-backup","v":1,"cipher":"AES-256-GCM","kdf":\{"name":"PBKDF2","hash":"SHA-256","iterations":600000\},"key":\{/,
    );
    expect(await decryptBackup(encrypted, PASSWORD)).toBe(PLAIN);
    expect(await decryptBackupText(encrypted, PASSWORD.normalize("NFD"))).toBe(PLAIN);
    expect(isEncryptedBackup(encrypted)).toBe(true);
    expect(isEncryptedBackup(PLAIN)).toBe(false);
    expect(isEncryptedBackup('[{"format":"kwintar-encrypted-backup"}]')).toBe(false);
  });

  it("opens re-indented and with its fields reordered", async () => {
    const value = JSON.parse(encrypted) as Record<string, unknown>;
    const reordered = Object.fromEntries(Object.entries(value).reverse());
    expect(await appOutcome(JSON.stringify(reordered, null, 2))).toBe("ok true");
  });

  it("refuses changed values: iterations and salt as a wrong password, the payload as damage", async () => {
    const iterations = edit((v) => ((v.kdf as { iterations: number }).iterations = 600001));
    expect(await appOutcome(iterations)).toBe(
      `WrongSecretError: ${new WrongSecretError().message}`,
    );
    const salt = edit((v) => {
      const key = v.key as { salt: string };
      key.salt = (key.salt.startsWith("A") ? "B" : "A") + key.salt.slice(1);
    });
    expect(await toolOutcome(salt)).toBe("WRONG_PASSWORD: Wrong password");
    const payload = edit((v) => {
      const text = v.ciphertext as string;
      v.ciphertext = (text.startsWith("A") ? "B" : "A") + text.slice(1);
    });
    expect(await appOutcome(payload)).toBe(
      `CorruptPayloadError: ${new CorruptPayloadError().message}`,
    );
    expect(await toolOutcome(payload)).toBe("CORRUPT: Backup is damaged");
    expect(await toolOutcome(encrypted, "inne hasło główne")).toBe(
      "WRONG_PASSWORD: Wrong password",
    );
  });
});

describe("refusals before any key is derived", () => {
  it.each([
    [
      "not JSON",
      "{",
      "MalformedEnvelopeError: Not an encrypted Kwintar backup",
      "NOT_BACKUP: Not JSON",
    ],
    [
      "a plain backup",
      PLAIN,
      "MalformedEnvelopeError: Not an encrypted Kwintar backup",
      "NOT_BACKUP: Not an encrypted Kwintar backup",
    ],
    [
      "version 2",
      () => edit((v) => (v.v = 2)),
      "UnsupportedEnvelopeError: Unsupported encrypted backup version: 2",
      "UNSUPPORTED_VERSION: Unsupported version: 2",
    ],
    [
      "no version",
      () => edit((v) => delete v.v),
      "MalformedEnvelopeError: Encrypted backup has no version",
      "MALFORMED: Unsupported version: undefined",
    ],
    [
      "another KDF",
      () => edit((v) => ((v.kdf as { hash: string }).hash = "SHA-1")),
      "MalformedEnvelopeError: Encrypted backup fields are invalid",
      "MALFORMED: Unknown cipher or KDF",
    ],
    [
      "iterations 0",
      () => edit((v) => ((v.kdf as { iterations: number }).iterations = 0)),
      "MalformedEnvelopeError: Encrypted backup fields are invalid",
      "MALFORMED: Iterations out of range",
    ],
    [
      "no key slot",
      () => edit((v) => delete v.key),
      "MalformedEnvelopeError: Encrypted backup fields are invalid",
      "MALFORMED: Missing key slot",
    ],
    [
      "a short salt",
      () => edit((v) => ((v.key as { salt: string }).salt = "AAAA")),
      "MalformedEnvelopeError: Encrypted backup fields are invalid",
      "MALFORMED: key.salt has the wrong length",
    ],
    [
      "an IV that is not base64",
      () => edit((v) => (v.iv = "????????????????")),
      "MalformedEnvelopeError: Encrypted backup fields are invalid",
      "MALFORMED: iv is not base64",
    ],
    [
      "an empty ciphertext",
      () => edit((v) => (v.ciphertext = "")),
      "MalformedEnvelopeError: Encrypted backup fields are invalid",
      "MALFORMED: ciphertext has the wrong length",
    ],
    [
      "an undecodable ciphertext",
      () => edit((v) => (v.ciphertext = "A")),
      "MalformedEnvelopeError: Encrypted backup ciphertext is not base64",
      "MALFORMED: ciphertext is not base64",
    ],
  ] as const)("%s", async (_, input, app, tool) => {
    const text = typeof input === "function" ? input() : input;
    expect(await appOutcome(text)).toBe(app);
    expect(await toolOutcome(text)).toBe(tool);
  });

  it("reports a damaged file as damaged even without Web Crypto, and only then its absence", async () => {
    vi.stubGlobal("crypto", undefined);
    try {
      expect(await toolOutcome(edit((v) => (v.ciphertext = "")))).toBe(
        "MALFORMED: ciphertext has the wrong length",
      );
      expect(await toolOutcome(encrypted)).toBe("NO_WEBCRYPTO: WebCrypto unavailable");
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

it.each([
  ["kwintar-backup-2026-03-01-zaszyfrowana.json", "kwintar-backup-2026-03-01-odszyfrowana.json"],
  ["kopia.JSON", "kopia-odszyfrowana.json"],
  ["kopia", "kopia-odszyfrowana.json"],
  ["a-zaszyfrowana-zaszyfrowana.json", "a-zaszyfrowana-odszyfrowana.json"],
])("the offline page saves %s as %s", (input, output) => {
  expect(decryptedFileName(input)).toBe(output);
});
