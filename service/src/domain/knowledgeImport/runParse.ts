import { Worker } from "node:worker_threads";
import { ApiError, ErrorCode } from "../../http/errors.js";
import { IMPORT_LIMITS } from "./limits.js";
import type { ParsedImport, ParseRequest } from "./parseFile.js";

const unreadable = (message: string) => new ApiError(422, ErrorCode.Parse, message);

const WORKER_URL = new URL("./parseWorker.ts", import.meta.url).href;
// Workers do not inherit the TypeScript loader the service runs under, so they register it first.
const BOOT = `import(${JSON.stringify(import.meta.resolve("tsx/esm/api"))}).then((m) => { m.register(); return import(${JSON.stringify(WORKER_URL)}); })`;

let running = 0;

export interface ParseOptions {
  timeoutMs?: number;
}

/** Parses an upload in a worker with a heap cap and a deadline; the service answers whatever happens inside. */
export function parseInWorker(request: ParseRequest, options: ParseOptions = {}): Promise<ParsedImport> {
  if (running >= IMPORT_LIMITS.concurrentParses) {
    return Promise.reject(new ApiError(429, ErrorCode.RateLimited, "Too many files are being read right now; try again shortly"));
  }
  running += 1;
  return new Promise<ParsedImport>((resolve, reject) => {
    const worker = new Worker(BOOT, {
      eval: true,
      workerData: request,
      resourceLimits: { maxOldGenerationSizeMb: IMPORT_LIMITS.workerHeapMb },
      stdout: true,
      stderr: true,
    });
    let done = false;
    const finish = (outcome: () => void) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      running -= 1;
      void worker.terminate();
      outcome();
    };
    const timer = setTimeout(
      () => finish(() => reject(unreadable("The file took too long to read"))),
      options.timeoutMs ?? IMPORT_LIMITS.parseMs,
    );
    worker.on("message", (message: { ok: boolean; result?: ParsedImport; refusal?: boolean; message?: string }) =>
      finish(() =>
        message.ok
          ? resolve(message.result!)
          : reject(unreadable(message.refusal ? message.message! : "The file could not be read")),
      ),
    );
    worker.on("error", (error: Error & { code?: string }) =>
      finish(() =>
        reject(
          unreadable(error.code === "ERR_WORKER_OUT_OF_MEMORY" ? "The file needs too much memory to read" : "The file could not be read"),
        ),
      ),
    );
    worker.on("exit", () => finish(() => reject(unreadable("The file could not be read"))));
  });
}
