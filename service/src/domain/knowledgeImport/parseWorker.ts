import { parentPort, workerData } from "node:worker_threads";
import { parseImportFile, type ParseRequest } from "./parseFile.js";
import { ImportRefusal } from "./limits.js";

// One worker per file: a parse that hangs or eats memory is ended with its worker, not the service.
const request = workerData as ParseRequest;
parseImportFile(request).then(
  (result) => parentPort!.postMessage({ ok: true, result }),
  (error: unknown) =>
    parentPort!.postMessage({
      ok: false,
      refusal: error instanceof ImportRefusal,
      message: error instanceof Error ? error.message : String(error),
    }),
);
