import type { AudioCaptureEmitter } from "./audioCapture";

export const CAPTURE_START_TIMEOUT_MS = 15_000;

function cancelledError(): DOMException {
  return new DOMException("Cancelled", "AbortError");
}

/**
 * Runs `start` and resolves on the capture's first "start". Every other outcome
 * (error, stop, abort, time limit, a throwing start) rejects, and only after
 * `stop` has been awaited, so a failed start never leaves a capture running.
 */
export function waitForCaptureStart(
  emitter: AudioCaptureEmitter,
  start: () => unknown,
  stop: () => Promise<unknown> | unknown,
  signal?: AbortSignal,
  timeoutMs: number = CAPTURE_START_TIMEOUT_MS,
): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    if (signal?.aborted) {
      reject(cancelledError());
      return;
    }
    let settled = false;
    let timer: ReturnType<typeof setTimeout> | undefined;

    const onStart = () => {
      if (settled) return;
      settled = true;
      cleanup();
      resolve();
    };
    const onError = (error: unknown) => fail(error);
    const onStop = () => fail(new Error("Audio capture stopped"));
    const onAbort = () => fail(cancelledError());

    function cleanup() {
      emitter.off("start", onStart);
      emitter.off("error", onError);
      emitter.off("stop", onStop);
      if (timer !== undefined) clearTimeout(timer);
      signal?.removeEventListener("abort", onAbort);
    }

    function fail(error: unknown) {
      if (settled) return;
      settled = true;
      cleanup();
      let stopping: Promise<unknown>;
      try {
        stopping = Promise.resolve(stop());
      } catch (stopError) {
        stopping = Promise.reject(stopError);
      }
      stopping.then(
        () => reject(error),
        () => reject(error),
      );
    }

    emitter.on("start", onStart);
    emitter.on("error", onError);
    emitter.on("stop", onStop);
    signal?.addEventListener("abort", onAbort);
    timer = setTimeout(() => fail(new Error("Audio capture start timed out")), timeoutMs);

    try {
      const started = start();
      if (started && typeof (started as Promise<unknown>).then === "function") {
        (started as Promise<unknown>).then(undefined, fail);
      }
    } catch (error) {
      fail(error);
    }
  });
}
