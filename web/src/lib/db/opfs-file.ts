// The one write of "kwintar.db" in the origin-private file system, shared by the page and the
// worker that writes it off the page's main thread.

export const DB_FILE_NAME = "kwintar.db";

/** Replaces the file by `bytes` as a whole: the stream starts empty and commits only on close. */
export async function writeOpfsFile(bytes: Uint8Array): Promise<void> {
  const root = await navigator.storage.getDirectory();
  const handle = await root.getFileHandle(DB_FILE_NAME, { create: true });
  if (typeof handle.createWritable !== "function") {
    throw new Error("OPFS createWritable not supported");
  }
  const stream = await handle.createWritable();
  try {
    await stream.write(bytes as Uint8Array<ArrayBuffer>);
  } catch (error) {
    await stream.abort().catch(() => undefined);
    throw error;
  }
  await stream.close();
}

export interface OpfsWriteRequest {
  id: number;
  bytes: Uint8Array;
}

export type OpfsWriteReply =
  { id: number; ok: true } | { id: number; ok: false; name: string; message: string };
