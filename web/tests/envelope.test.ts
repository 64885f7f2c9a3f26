// The envelope against bytes made by an independent implementation, its parser's refusals, tampering, and the recovery-key text.
import { describe, expect, it } from "vitest";
import {
  CorruptPayloadError,
  InvalidRecoveryKeyError,
  MAX_ITERATIONS,
  MalformedEnvelopeError,
  UnsupportedEnvelopeError,
  WrongSecretError,
  buildEnvelope,
  bytesToBase64,
  encodeRecoveryKey,
  importDataKey,
  openEnvelope,
  openPasswordSlot,
  openRecoverySlot,
  parseEnvelope,
  parseRecoveryKey,
  passwordKdf,
  type EnvelopeHeader,
} from "../src/lib/crypto/envelope";
import golden from "./fixtures/envelope-golden.json";

const fromHex = (hex: string) =>
  Uint8Array.from(hex.match(/../g) ?? [], (pair) => parseInt(pair, 16));
const seq = (start: number, count: number) =>
  new Uint8Array(Array.from({ length: count }, (_, index) => start + index));

const GOLDEN = fromHex(golden.envelope);
const IMAGE = fromHex(golden.image);
const PASSWORD = "Zażółć gęślą jaźń 2024";
const RECOVERY = seq(0x30, 20);

/** An envelope whose header text is `header` as given (not re-serialised) and a ciphertext of `tail` bytes. */
function rawEnvelope(header: unknown, tail = 16): Uint8Array {
  const text = new TextEncoder().encode(
    typeof header === "string" ? header : JSON.stringify(header),
  );
  const bytes = new Uint8Array(12 + text.length + tail);
  bytes.set(new TextEncoder().encode("KWINTAR\0"), 0);
  new DataView(bytes.buffer).setUint32(8, text.length, false);
  bytes.set(text, 12);
  return bytes;
}

const goldenHeader = (): EnvelopeHeader =>
  JSON.parse(JSON.stringify(parseEnvelope(GOLDEN).header)) as EnvelopeHeader;

function refusal(bytes: Uint8Array): string {
  try {
    parseEnvelope(bytes);
    return "parsed";
  } catch (error) {
    return `${(error as Error).name}: ${(error as Error).message}`;
  }
}

describe("envelope bytes", () => {
  it("equals the independently made fixture and opens with the password and the recovery key", async () => {
    const dataKey = await importDataKey(seq(0, 32));
    const header = goldenHeader();
    const built = await buildEnvelope(
      dataKey,
      passwordKdf(1000),
      header.slots,
      IMAGE,
      seq(0x70, 12),
    );
    expect(Buffer.from(built).toString("hex")).toBe(golden.envelope);

    const parsed = parseEnvelope(GOLDEN);
    const byPassword = await openPasswordSlot(parsed.header, PASSWORD);
    const byRecovery = await openRecoverySlot(parsed.header, RECOVERY);
    expect(await openEnvelope(parsed, byPassword)).toEqual(IMAGE);
    expect(await openEnvelope(parsed, byRecovery)).toEqual(IMAGE);
  });

  it("opens the same slot with the composed and the decomposed form of the password", async () => {
    const { header } = parseEnvelope(GOLDEN);
    const decomposed = PASSWORD.normalize("NFD");
    expect(decomposed).not.toBe(PASSWORD);
    await expect(openPasswordSlot(header, decomposed)).resolves.toBeDefined();
    await expect(openPasswordSlot(header, "Zazolc gesla jazn 2024")).rejects.toThrow(
      WrongSecretError,
    );
    await expect(openRecoverySlot(header, seq(0x31, 20))).rejects.toThrow(
      "Wrong password or recovery key",
    );
  });

  it("writes a new payload IV on every seal, and both envelopes open", async () => {
    const dataKey = await importDataKey(seq(0, 32));
    const { slots } = goldenHeader();
    const first = await buildEnvelope(dataKey, passwordKdf(1000), slots, IMAGE);
    const second = await buildEnvelope(dataKey, passwordKdf(1000), slots, IMAGE);
    expect(parseEnvelope(first).header.iv).not.toBe(parseEnvelope(second).header.iv);
    for (const envelope of [first, second]) {
      expect(await openEnvelope(parseEnvelope(envelope), dataKey)).toEqual(IMAGE);
    }
  });

  it("refuses every changed byte of the header or the ciphertext", async () => {
    const dataKey = await importDataKey(seq(0, 32));
    const accepted: number[] = [];
    for (let index = 0; index < GOLDEN.length; index += 1) {
      const changed = GOLDEN.slice();
      changed[index] = (changed[index] ?? 0) ^ 0x01;
      let parsed;
      try {
        parsed = parseEnvelope(changed);
      } catch (error) {
        expect(error).toBeInstanceOf(Error);
        continue;
      }
      const opened = await openEnvelope(parsed, dataKey).catch((error: unknown) => error);
      if (!(opened instanceof CorruptPayloadError)) accepted.push(index);
    }
    expect(accepted).toEqual([]);
  });

  it("refuses a blank added to the header text with the length kept consistent", async () => {
    const dataKey = await importDataKey(seq(0, 32));
    const parsed = parseEnvelope(GOLDEN);
    const text = new TextDecoder().decode(parsed.aad.subarray(12)).replace('{"v":1', '{ "v":1');
    const changed = rawEnvelope(text, 0);
    const bytes = new Uint8Array(changed.length + parsed.ciphertext.length);
    bytes.set(changed, 0);
    bytes.set(parsed.ciphertext, changed.length);
    await expect(openEnvelope(parseEnvelope(bytes), dataKey)).rejects.toThrow(
      "Encrypted payload failed authentication",
    );
  });
});

describe("parseEnvelope refusals", () => {
  const header = goldenHeader();
  const headerText = JSON.stringify(header);
  const withField = (change: (copy: Record<string, unknown>) => void) => {
    const copy = JSON.parse(headerText) as Record<string, unknown>;
    change(copy);
    return copy;
  };
  const short = rawEnvelope(header, 16).slice(0, 12 + headerText.length + 15);

  it.each([
    ["12 + N + 16 bytes", rawEnvelope(header, 16), "parsed"],
    ["one byte fewer", short, "MalformedEnvelopeError: Header length out of range"],
    [
      "no magic",
      new TextEncoder().encode("SQLite format 3\0"),
      "MalformedEnvelopeError: Missing envelope magic",
    ],
    [
      "magic only",
      new TextEncoder().encode("KWINTAR\0\0\0"),
      "MalformedEnvelopeError: Truncated envelope prefix",
    ],
    ["header length 0", rawEnvelope("", 20), "MalformedEnvelopeError: Header length out of range"],
    [
      "invalid UTF-8",
      rawEnvelope("\u0000", 16).map((byte, i) => (i === 12 ? 0xff : byte)),
      "MalformedEnvelopeError: Header is not valid JSON",
    ],
    ["not JSON", rawEnvelope("{v:1}"), "MalformedEnvelopeError: Header is not valid JSON"],
    ["an array", rawEnvelope([1]), "MalformedEnvelopeError: Header has no version"],
    [
      "no v",
      rawEnvelope(withField((h) => delete h.v)),
      "MalformedEnvelopeError: Header has no version",
    ],
    [
      "v 2",
      rawEnvelope(withField((h) => (h.v = 2))),
      "UnsupportedEnvelopeError: Unsupported envelope version: 2",
    ],
    [
      'v "1"',
      rawEnvelope(withField((h) => (h.v = "1"))),
      "UnsupportedEnvelopeError: Unsupported envelope version: 1",
    ],
    [
      "iterations 0",
      rawEnvelope(withField((h) => ((h.kdf as { iterations: number }).iterations = 0))),
      "MalformedEnvelopeError: Header fields are invalid",
    ],
    [
      "iterations 1.5",
      rawEnvelope(withField((h) => ((h.kdf as { iterations: number }).iterations = 1.5))),
      "MalformedEnvelopeError: Header fields are invalid",
    ],
    [
      "iterations over the maximum",
      rawEnvelope(
        withField((h) => ((h.kdf as { iterations: number }).iterations = MAX_ITERATIONS + 1)),
      ),
      "MalformedEnvelopeError: Header fields are invalid",
    ],
    [
      "iterations at the maximum",
      rawEnvelope(
        withField((h) => ((h.kdf as { iterations: number }).iterations = MAX_ITERATIONS)),
      ),
      "parsed",
    ],
    [
      "a 47-byte wrapped key",
      rawEnvelope(
        withField(
          (h) =>
            ((h.slots as EnvelopeHeader["slots"]).password.wrapped = bytesToBase64(
              new Uint8Array(47),
            )),
        ),
      ),
      "MalformedEnvelopeError: Header fields are invalid",
    ],
    [
      "base64 with a blank",
      rawEnvelope(withField((h) => (h.iv = ` ${header.iv}`))),
      "MalformedEnvelopeError: Header fields are invalid",
    ],
    [
      "another cipher",
      rawEnvelope(withField((h) => (h.cipher = "AES-128-GCM"))),
      "MalformedEnvelopeError: Header fields are invalid",
    ],
    [
      "no recovery slot",
      rawEnvelope(withField((h) => delete (h.slots as Record<string, unknown>).recovery)),
      "MalformedEnvelopeError: Header fields are invalid",
    ],
  ] as const)("%s", (_, bytes, expected) => {
    expect(refusal(bytes)).toBe(expected);
  });

  it("drops fields the header does not define", () => {
    const parsed = parseEnvelope(rawEnvelope(withField((h) => (h.extra = "x"))));
    expect(parsed.header).toEqual(header);
    expect(Object.keys(parsed.header)).toEqual(["v", "cipher", "iv", "kdf", "slots"]);
  });
});

describe("recovery-key text", () => {
  it.each([
    [new Uint8Array(20), "0000-0000-0000-0000-0000-0000-0000-0000"],
    [new Uint8Array(20).fill(0xff), "ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ"],
    [RECOVERY, golden.recoveryDisplay],
  ])("writes known answers and reads them back", (bytes, text) => {
    expect(encodeRecoveryKey(bytes)).toBe(text);
    expect(parseRecoveryKey(text)).toEqual(bytes);
  });

  it("reads lower case, blanks for dashes, o for zero and i or l for one", () => {
    const lenient = golden.recoveryDisplay
      .toLowerCase()
      .replace(/-/g, " ")
      .replace(/0/g, "o")
      .replace(/1/g, "l");
    expect(parseRecoveryKey(` ${lenient}\n`)).toEqual(RECOVERY);
    expect(parseRecoveryKey("IIII-iiii-LLLL-llll-1111-1111-1111-1111")).toEqual(
      parseRecoveryKey("1111-1111-1111-1111-1111-1111-1111-1111"),
    );
  });

  it.each([
    ["31 characters", golden.recoveryDisplay.slice(0, -1)],
    ["33 characters", `${golden.recoveryDisplay}0`],
    ["a U", `U${golden.recoveryDisplay.slice(1)}`],
    ["empty", ""],
  ])("refuses %s", (_, text) => {
    expect(() => parseRecoveryKey(text)).toThrow(InvalidRecoveryKeyError);
    expect(() => parseRecoveryKey(text)).toThrow("Invalid recovery key format");
  });
});

describe("error classes", () => {
  it("carry their names and default messages, and take a replacement", () => {
    expect(new MalformedEnvelopeError().message).toBe("Malformed envelope");
    expect(new UnsupportedEnvelopeError().message).toBe("Unsupported envelope version");
    expect(new CorruptPayloadError("x")).toMatchObject({
      name: "CorruptPayloadError",
      message: "x",
    });
  });
});
