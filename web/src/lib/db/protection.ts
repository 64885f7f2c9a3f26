// The protection layer's seam with storage: recognising a sealed image, sealing before a write, and its reset.
import { DatabaseLockedError } from "../../core";
import { dbState } from "./state";

/** "KWINTAR" followed by a zero byte opens every sealed image. */
export const ENVELOPE_MAGIC = new Uint8Array([0x4b, 0x57, 0x49, 0x4e, 0x54, 0x41, 0x52, 0x00]);

export function isEnvelope(bytes: Uint8Array): boolean {
  return (
    bytes.length >= ENVELOPE_MAGIC.length &&
    ENVELOPE_MAGIC.every((byte, index) => bytes[index] === byte)
  );
}

/** Whether the stored image is sealed under a password. Never yet: sealing is not offered. */
export function isProtectionEnabled(): boolean {
  return false;
}

/** The bytes to store for an image: the image itself while protection is off. */
export function sealForStorage(image: Uint8Array): Promise<Uint8Array> {
  return Promise.resolve(image);
}

/** Opens a sealed image. No data key can be unlocked yet, so a sealed image stays locked. */
export function openStoredImage(sealed: Uint8Array): Promise<Uint8Array> {
  void sealed;
  return Promise.reject(new DatabaseLockedError());
}

/** Forgets the data key, a pending new password and the cached stored image. */
export function resetProtectionState(): void {
  dbState.cachedStoredBytes = null;
}
