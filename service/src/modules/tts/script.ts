/**
 * What the next synthesis tasks meet, set by tests: the audio form, the pace, and failures.
 * "binary" and "base64" stream the sample; the others fail the task in one of the ways a client
 * must handle.
 */
export const TTS_MODES = ["binary", "base64", "task-failed", "error-frame", "close", "no-task-started"] as const;
export type TtsMode = (typeof TTS_MODES)[number];

export interface TtsScript {
  mode: TtsMode;
  message: string;
  errorCode: string | null;
  /** Wait before each audio piece. */
  delayMs: number;
  chunkSize: number;
  /** Binary and base64 modes: after this many pieces the task fails instead of finishing. */
  failAfterPieces: number | null;
  remaining: number;
}

export const DEFAULT_DELAY_MS = 20;
export const DEFAULT_CHUNK_SIZE = 2048;

export const defaultScript = (): TtsScript => ({
  mode: "binary",
  message: "",
  errorCode: null,
  delayMs: DEFAULT_DELAY_MS,
  chunkSize: DEFAULT_CHUNK_SIZE,
  failAfterPieces: null,
  remaining: Infinity,
});

export class TtsScripts {
  private readonly queue: TtsScript[] = [];

  add(script: TtsScript): number {
    this.queue.push(script);
    return this.queue.length;
  }

  /** The script of a task that starts now: the first queued one, else the default. */
  take(): TtsScript {
    const next = this.queue[0];
    if (!next) return defaultScript();
    next.remaining -= 1;
    if (next.remaining <= 0) this.queue.shift();
    return next;
  }

  clear(): void {
    this.queue.length = 0;
  }
}
