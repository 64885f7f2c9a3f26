// The unlocked data key of a protected database, and the sealing of images under it for storage.
import { buildEnvelope, type EnvelopeSlots, type PasswordKdf } from "../crypto/envelope";

export interface ProtectionKey {
  dek: CryptoKey;
  kdf: PasswordKdf;
  slots: EnvelopeSlots;
}

let current: ProtectionKey | null = null;

/** The unlocked key, or null while protection is off (or locked). */
export function protectionKey(): ProtectionKey | null {
  return current;
}

export function setProtectionKey(next: ProtectionKey | null): void {
  current = next;
}

/** The bytes to store for an image: the image itself while protection is off, else a fresh envelope. */
export async function sealForStorage(image: Uint8Array): Promise<Uint8Array> {
  const state = current;
  if (!state) return image;
  return buildEnvelope(state.dek, state.kdf, state.slots, image);
}
