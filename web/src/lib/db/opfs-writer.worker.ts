// Writes the stored image for the page. A write here goes on while the page's main thread waits
// for the leave-page question, so the change is on disk by the time the user has answered it.
import { writeOpfsFile, type OpfsWriteReply, type OpfsWriteRequest } from "./opfs-file";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<OpfsWriteRequest>) => void) | null;
  postMessage: (message: OpfsWriteReply) => void;
};

scope.onmessage = (event) => {
  const { id, bytes } = event.data;
  writeOpfsFile(bytes).then(
    () => scope.postMessage({ id, ok: true }),
    (error: unknown) =>
      scope.postMessage({
        id,
        ok: false,
        name: error instanceof Error ? error.name : "Error",
        message: error instanceof Error ? error.message : String(error),
      }),
  );
};
