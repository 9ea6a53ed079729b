/**
 * Plays synthesised MP3 as it arrives. Where the engine has media source extensions for the
 * format, pieces are appended to one source buffer in sequence mode and play while more come in;
 * elsewhere the pieces of a stream are kept and played as one file when the stream is finalized.
 */
import { joinPieces } from "./ttsFrames";
import { TTSError } from "./ttsErrors";

export const MIN_PLAYBACK_RATE = 0.5;
export const MAX_PLAYBACK_RATE = 2;
/** How much already played audio stays in the buffer when room has to be made. */
const KEEP_BEHIND_SECONDS = 1;

const AUDIO_PLAYBACK_FAILED_KEY = "error.client.audioPlaybackFailed";
const AUTOPLAY_BLOCKED_KEY = "error.client.autoplayBlocked";

/** The parts of the browser's MediaSource the player uses; tests pass a fake. */
export interface MediaSourceLike extends EventTarget {
  readonly readyState: "closed" | "open" | "ended";
  addSourceBuffer(type: string): SourceBufferLike;
  removeSourceBuffer(buffer: SourceBufferLike): void;
  endOfStream(): void;
}

export interface SourceBufferLike extends EventTarget {
  mode: string;
  readonly updating: boolean;
  readonly buffered: TimeRanges;
  appendBuffer(data: BufferSource): void;
  remove(start: number, end: number): void;
}

export interface MediaSourceSupport {
  create(): MediaSourceLike;
  isTypeSupported(type: string): boolean;
}

export interface AudioEnvironment {
  /** Null where the engine has no media source extensions. */
  mediaSource: MediaSourceSupport | null;
  createAudio(): HTMLAudioElement;
  createObjectURL(source: Blob | MediaSourceLike): string;
  revokeObjectURL(url: string): void;
}

function browserEnvironment(): AudioEnvironment {
  const MediaSourceClass: (typeof globalThis)["MediaSource"] | undefined = globalThis.MediaSource;
  return {
    mediaSource:
      typeof MediaSourceClass === "function"
        ? {
            create: () => new MediaSourceClass() as unknown as MediaSourceLike,
            isTypeSupported: (type) => {
              try {
                return MediaSourceClass.isTypeSupported(type);
              } catch {
                return false;
              }
            },
          }
        : null,
    createAudio: () => new Audio(),
    createObjectURL: (source) => URL.createObjectURL(source as Blob | MediaSource),
    revokeObjectURL: (url) => URL.revokeObjectURL(url),
  };
}

export function audioMimeType(format: string): string {
  return format === "mp3" || format === "mpeg" ? "audio/mpeg" : `audio/${format}`;
}

export function clampPlaybackRate(rate: number): number {
  if (!Number.isFinite(rate)) return 1;
  return Math.min(MAX_PLAYBACK_RATE, Math.max(MIN_PLAYBACK_RATE, rate));
}

function isQuotaExceeded(error: unknown): boolean {
  return typeof error === "object" && error !== null && (error as { name?: unknown }).name === "QuotaExceededError";
}

/** Loading media resets the rate to the default one, so both are set. */
function applyRate(element: HTMLAudioElement, rate: number): void {
  element.defaultPlaybackRate = rate;
  element.playbackRate = rate;
}

function reasonOf(error: unknown): string {
  const message = (error as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? message : String(error);
}

interface Playback {
  promise: Promise<void>;
  resolve(): void;
  reject(error: Error): void;
}

function createPlayback(): Playback {
  let resolve!: () => void;
  let reject!: (error: Error) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  // Nobody has to wait for a playback; a failure nobody waits for is not an unhandled rejection.
  promise.catch(() => undefined);
  return { promise, resolve, reject };
}

export class StreamingAudioPlayer {
  private readonly env: AudioEnvironment;
  private rate = 1;
  private isPlaying = false;
  private element: HTMLAudioElement | null = null;
  private mediaSource: MediaSourceLike | null = null;
  private objectUrl: string | null = null;
  private sourceBuffer: SourceBufferLike | null = null;
  /** Pieces not yet appended, oldest first. */
  private queue: Uint8Array<ArrayBuffer>[] = [];
  private sourceOpen = false;
  private resetting = false;
  private removing = false;
  /** A piece was refused for want of room; appending resumes when playback moves on. */
  private waitingForRoom = false;
  private firstPiece = true;
  private finalizeWanted = false;
  private playWhenOpen = false;
  private playback: Playback | null = null;
  /** Without media source extensions: the pieces of the current stream, played at finalize. */
  private wholeFilePieces: Uint8Array<ArrayBuffer>[] = [];
  private wholeFileFormat = "mp3";
  /** Settles the promise of a running whole-file playback when it is stopped. */
  private stopWholeFile: (() => void) | null = null;
  /** Counts stops, so a chain of whole files knows it was stopped. */
  private generation = 0;
  private detachElement: (() => void) | null = null;

  constructor(env: Partial<AudioEnvironment> = {}) {
    this.env = { ...browserEnvironment(), ...env };
  }

  get playing(): boolean {
    return this.isPlaying;
  }

  /** The element playing now, if any; for pages that show progress. */
  get audioElement(): HTMLAudioElement | null {
    return this.element;
  }

  get playbackRate(): number {
    return this.rate;
  }

  setPlaybackRate(rate: number): void {
    this.rate = clampPlaybackRate(rate);
    if (this.element) applyRate(this.element, this.rate);
  }

  canStream(format = "mp3"): boolean {
    return this.env.mediaSource !== null && this.env.mediaSource.isTypeSupported(audioMimeType(format));
  }

  /** Plays one piece of a stream; throws when the piece is empty or playback is refused. */
  async playAudio(data: ArrayBuffer | Uint8Array, format = "mp3"): Promise<void> {
    const piece = data instanceof Uint8Array ? data.slice() : new Uint8Array(data.slice(0));
    if (piece.byteLength === 0) throw new Error("Audio data is empty");

    if (!this.canStream(format)) {
      // One file at the end: playing each piece on its own would cut every one short.
      if (this.firstPiece) this.beginPlayback();
      this.wholeFileFormat = format;
      this.wholeFilePieces.push(piece);
      return;
    }

    if (!this.mediaSource || this.mediaSource.readyState === "ended") {
      if (this.mediaSource) {
        // A new stream after the last one ended: that playback is over and this one starts afresh.
        this.resetMediaSource();
        this.playback?.resolve();
        this.playback = null;
        this.firstPiece = true;
      }
      this.createMediaSource(format);
    }
    this.queue.push(piece);
    if (this.firstPiece) {
      this.beginPlayback();
      if (this.sourceOpen) await this.startElement();
      else this.playWhenOpen = true;
    }
    this.pump();
  }

  /** No more pieces of this stream: the media source ends once everything queued is appended. */
  finalizeStream(): void {
    if (this.wholeFilePieces.length > 0) {
      const pieces = this.wholeFilePieces;
      this.wholeFilePieces = [];
      this.playFile(joinPieces(pieces), this.wholeFileFormat, false).catch((error: unknown) =>
        console.warn("Read-aloud audio did not play:", error),
      );
      return;
    }
    if (!this.mediaSource) return;
    this.finalizeWanted = true;
    this.tryFinalize();
  }

  waitForPlaybackToEnd(): Promise<void> {
    return this.playback?.promise ?? Promise.resolve();
  }

  /** Plays one whole file; resolves at its end. */
  playCompleteAudio(data: ArrayBuffer | Uint8Array, format = "mp3"): Promise<void> {
    return this.playFile(data instanceof Uint8Array ? data : new Uint8Array(data), format, true);
  }

  /** Plays whole files one after another; a stop ends the chain. */
  async playAudioChunks(chunks: readonly (ArrayBuffer | Uint8Array)[], format = "mp3"): Promise<void> {
    for (const chunk of chunks) {
      const played = this.playCompleteAudio(chunk, format);
      // Each file stops the one before it; a stop after that is someone else's.
      const generation = this.generation;
      await played;
      if (this.generation !== generation) return;
    }
  }

  stopAudio(): void {
    this.generation += 1;
    this.isPlaying = false;
    this.finalizeWanted = false;
    this.firstPiece = true;
    this.playWhenOpen = false;
    this.wholeFilePieces = [];
    if (this.element) {
      try {
        this.element.pause();
        this.element.currentTime = 0;
      } catch {
        // An element without media cannot seek.
      }
    }
    this.playback?.resolve();
    this.playback = null;
    const stopWholeFile = this.stopWholeFile;
    this.stopWholeFile = null;
    stopWholeFile?.();
    this.resetMediaSource();
  }

  // ----- streamed playback

  private beginPlayback(): void {
    this.firstPiece = false;
    this.isPlaying = true;
    this.playback = createPlayback();
  }

  private createMediaSource(format: string): void {
    const support = this.env.mediaSource!;
    const mediaSource = support.create();
    const element = this.env.createAudio();
    this.mediaSource = mediaSource;
    this.objectUrl = this.env.createObjectURL(mediaSource);
    this.attachElement(element);
    element.volume = 1;
    element.src = this.objectUrl;
    applyRate(element, this.rate);

    const onOpen = () => {
      mediaSource.removeEventListener("sourceopen", onOpen);
      if (this.mediaSource !== mediaSource) return;
      this.sourceOpen = true;
      const wanted = audioMimeType(format);
      const buffer = mediaSource.addSourceBuffer(support.isTypeSupported(wanted) ? wanted : "audio/mpeg");
      buffer.mode = "sequence";
      buffer.addEventListener("updateend", () => {
        if (this.sourceBuffer !== buffer) return;
        this.removing = false;
        this.pump();
        this.tryFinalize();
      });
      this.sourceBuffer = buffer;
      this.pump();
      this.tryFinalize();
      if (this.playWhenOpen) {
        this.playWhenOpen = false;
        this.startElement().catch((error: Error) => {
          console.warn("Read-aloud playback did not start:", error);
          this.playback?.reject(error);
        });
      }
    };
    mediaSource.addEventListener("sourceopen", onOpen);
  }

  private attachElement(element: HTMLAudioElement): void {
    this.detachElement?.();
    this.element = element;
    const onEnded = () => {
      if (this.element !== element || !this.mediaSource) return;
      this.isPlaying = false;
      this.firstPiece = true;
      this.playback?.resolve();
      this.playback = null;
      this.resetMediaSource();
    };
    const onError = () => {
      if (this.element !== element || this.resetting || !this.isPlaying || !this.mediaSource) return;
      this.isPlaying = false;
      this.firstPiece = true;
      this.playback?.reject(new TTSError("Audio playback error", AUDIO_PLAYBACK_FAILED_KEY));
      this.playback = null;
    };
    const onTimeUpdate = () => {
      if (this.waitingForRoom) this.pump();
    };
    element.addEventListener("ended", onEnded);
    element.addEventListener("error", onError);
    element.addEventListener("timeupdate", onTimeUpdate);
    this.detachElement = () => {
      element.removeEventListener("ended", onEnded);
      element.removeEventListener("error", onError);
      element.removeEventListener("timeupdate", onTimeUpdate);
    };
  }

  private async startElement(): Promise<void> {
    const element = this.element;
    if (!element) return;
    try {
      await element.play();
    } catch (error) {
      throw new TTSError(`Audio playback failed: ${reasonOf(error)}`, AUDIO_PLAYBACK_FAILED_KEY);
    }
  }

  private pump(): void {
    const buffer = this.sourceBuffer;
    if (!buffer || !this.sourceOpen || buffer.updating || this.removing) return;
    if (this.mediaSource?.readyState !== "open") return;
    const piece = this.queue.shift();
    if (!piece) return;
    try {
      buffer.appendBuffer(piece);
      this.waitingForRoom = false;
    } catch (error) {
      if (isQuotaExceeded(error)) {
        // The piece goes back to the head of the queue: dropping it would leave a gap in the speech.
        this.queue.unshift(piece);
        this.makeRoom(buffer);
      } else {
        console.warn("Read-aloud audio could not be appended:", error);
        this.pump();
      }
    }
  }

  /** Removes audio already played; the refused piece is appended when the removal ends. */
  private makeRoom(buffer: SourceBufferLike): void {
    const position = this.element?.currentTime ?? 0;
    const ranges = buffer.buffered;
    const start = ranges.length > 0 ? ranges.start(0) : 0;
    const end = position - KEEP_BEHIND_SECONDS;
    if (end > start) {
      try {
        this.removing = true;
        this.waitingForRoom = false;
        buffer.remove(start, end);
        return;
      } catch (error) {
        this.removing = false;
        console.warn("Read-aloud buffer could not be trimmed:", error);
      }
    }
    // Nothing played yet to remove: try again as playback moves on.
    this.waitingForRoom = true;
  }

  private tryFinalize(): void {
    const mediaSource = this.mediaSource;
    const buffer = this.sourceBuffer;
    if (!this.finalizeWanted || !mediaSource || !this.sourceOpen || !buffer) return;
    if (buffer.updating || this.removing || this.queue.length > 0 || mediaSource.readyState !== "open") return;
    this.finalizeWanted = false;
    try {
      mediaSource.endOfStream();
    } catch (error) {
      console.warn("Read-aloud stream could not be ended:", error);
    }
  }

  private resetMediaSource(): void {
    this.resetting = true;
    const mediaSource = this.mediaSource;
    const buffer = this.sourceBuffer;
    this.mediaSource = null;
    this.sourceBuffer = null;
    this.sourceOpen = false;
    this.removing = false;
    this.waitingForRoom = false;
    this.queue = [];
    if (mediaSource) {
      try {
        if (buffer && mediaSource.readyState === "open") mediaSource.removeSourceBuffer(buffer);
        if (mediaSource.readyState === "open") mediaSource.endOfStream();
      } catch {
        // Already detached.
      }
    }
    if (this.objectUrl) {
      this.env.revokeObjectURL(this.objectUrl);
      this.objectUrl = null;
    }
    const element = this.element;
    if (element && mediaSource) {
      this.detachElement?.();
      this.detachElement = null;
      this.element = null;
      element.removeAttribute("src");
      try {
        element.load();
      } catch {
        // Unloading is best effort.
      }
    }
    this.resetting = false;
  }

  // ----- whole-file playback

  private playFile(data: Uint8Array, format: string, stopFirst: boolean): Promise<void> {
    if (stopFirst) this.stopAudio();
    else this.resetMediaSource();
    const url = this.env.createObjectURL(new Blob([data as Uint8Array<ArrayBuffer>], { type: audioMimeType(format) }));
    const element = this.env.createAudio();
    this.detachElement?.();
    this.detachElement = null;
    this.element = element;
    element.volume = 1;
    element.src = url;
    applyRate(element, this.rate);
    this.isPlaying = true;
    if (stopFirst || !this.playback) {
      this.firstPiece = false;
      this.playback = createPlayback();
    }
    const playback = this.playback!;

    return new Promise<void>((resolve, reject) => {
      let settled = false;
      const finish = (error?: Error) => {
        if (settled) return;
        settled = true;
        element.removeEventListener("ended", onEnded);
        element.removeEventListener("error", onError);
        this.env.revokeObjectURL(url);
        if (this.stopWholeFile === stop) this.stopWholeFile = null;
        if (this.element === element) {
          this.isPlaying = false;
          this.firstPiece = true;
          this.playback = null;
        }
        if (error) {
          playback.reject(new TTSError("Audio playback failed", AUDIO_PLAYBACK_FAILED_KEY));
          reject(error);
        } else {
          playback.resolve();
          resolve();
        }
      };
      const onEnded = () => finish();
      const onError = () => {
        const message = element.error?.message || "unknown error";
        finish(new TTSError(`Audio playback failed: ${message}`, AUDIO_PLAYBACK_FAILED_KEY));
      };
      const stop = () => finish();
      this.stopWholeFile = stop;
      element.addEventListener("ended", onEnded);
      element.addEventListener("error", onError);
      Promise.resolve()
        .then(() => element.play())
        .catch((error: unknown) => {
          const name = (error as { name?: unknown } | null)?.name;
          finish(
            name === "NotAllowedError"
              ? new TTSError("The browser blocked autoplay. Start audio playback manually.", AUTOPLAY_BLOCKED_KEY)
              : new TTSError(`Audio playback failed: ${reasonOf(error)}`, AUDIO_PLAYBACK_FAILED_KEY),
          );
        });
    });
  }
}
