// The performance worker: its own core module over a snapshot of the page's database, so the
// returns of a long history are computed without holding up the page.
import { computePerformanceData, loadCore, openImage } from "../core";
import type { PerformanceReply, PerformanceRequest } from "./protocol";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PerformanceRequest>) => void) | null;
  postMessage: (message: PerformanceReply) => void;
};

// Requests are handled one after another, each on the image last sent.
let queue: Promise<void> = Promise.resolve();

scope.onmessage = (event) => {
  const request = event.data;
  queue = queue.then(async () => {
    try {
      await loadCore();
      if (request.image) openImage(request.image);
      const data = computePerformanceData(request.args);
      scope.postMessage({ id: request.id, ok: true, data });
    } catch (error) {
      const name = error instanceof Error ? error.name : "Error";
      const message = error instanceof Error ? error.message : String(error);
      scope.postMessage({ id: request.id, ok: false, name, message });
    }
  });
};
