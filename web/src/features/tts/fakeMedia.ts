/** A scripted media source, source buffer and audio element for the player's tests. */
import type { AudioEnvironment, MediaSourceLike, SourceBufferLike } from "./streamingAudioPlayer";

function ranges(list: [number, number][]): TimeRanges {
  return {
    length: list.length,
    start: (i: number) => list[i]![0],
    end: (i: number) => list[i]![1],
  } as TimeRanges;
}

export class FakeSourceBuffer extends EventTarget implements SourceBufferLike {
  mode = "segments";
  updating = false;
  /** What was appended, as text of the bytes, in order. */
  readonly appended: string[] = [];
  readonly removed: [number, number][] = [];
  /** Appends that throw QuotaExceededError before the next one succeeds. */
  quotaFailures = 0;
  bufferedRange: [number, number] = [0, 0];

  constructor(readonly type: string) {
    super();
  }

  get buffered(): TimeRanges {
    return ranges(this.bufferedRange[1] > this.bufferedRange[0] ? [this.bufferedRange] : []);
  }

  appendBuffer(data: BufferSource): void {
    if (this.updating) throw new DOMException("still updating", "InvalidStateError");
    if (this.quotaFailures > 0) {
      this.quotaFailures -= 1;
      throw new DOMException("buffer full", "QuotaExceededError");
    }
    const bytes = data instanceof Uint8Array ? data : new Uint8Array(data as ArrayBuffer);
    this.appended.push(new TextDecoder().decode(bytes));
    this.updating = true;
  }

  remove(start: number, end: number): void {
    if (this.updating) throw new DOMException("still updating", "InvalidStateError");
    this.removed.push([start, end]);
    this.updating = true;
  }

  /** The engine finishes the running append or removal. */
  finishUpdate(): void {
    if (!this.updating) throw new Error("no update running");
    this.updating = false;
    this.dispatchEvent(new Event("updateend"));
  }
}

export class FakeMediaSource extends EventTarget implements MediaSourceLike {
  readyState: "closed" | "open" | "ended" = "closed";
  readonly buffers: FakeSourceBuffer[] = [];
  endOfStreamCalls = 0;

  addSourceBuffer(type: string): FakeSourceBuffer {
    const buffer = new FakeSourceBuffer(type);
    this.buffers.push(buffer);
    return buffer;
  }

  removeSourceBuffer(): void {
    this.buffers.length = 0;
  }

  endOfStream(): void {
    if (this.readyState !== "open") throw new DOMException("not open", "InvalidStateError");
    this.endOfStreamCalls += 1;
    this.readyState = "ended";
  }

  open(): void {
    this.readyState = "open";
    this.dispatchEvent(new Event("sourceopen"));
  }

  get buffer(): FakeSourceBuffer {
    const buffer = this.buffers[0];
    if (!buffer) throw new Error("no source buffer");
    return buffer;
  }
}

export class FakeAudio extends EventTarget {
  src = "";
  currentTime = 0;
  playbackRate = 1;
  defaultPlaybackRate = 1;
  volume = 0.5;
  paused = true;
  error: { message: string } | null = null;
  playCalls = 0;
  /** What the next play() does. */
  playResult: () => Promise<void> = () => Promise.resolve();

  play(): Promise<void> {
    this.playCalls += 1;
    this.paused = false;
    return this.playResult();
  }

  pause(): void {
    this.paused = true;
  }

  load(): void {}

  removeAttribute(name: string): void {
    if (name === "src") this.src = "";
  }

  emit(name: "ended" | "error" | "timeupdate"): void {
    this.dispatchEvent(new Event(name));
  }
}

export interface FakeEnvironment extends AudioEnvironment {
  sources: FakeMediaSource[];
  audios: FakeAudio[];
  blobs: Map<string, Blob>;
  revoked: string[];
  /** Object URLs handed out and not revoked. */
  liveUrls(): string[];
}

/** `streaming: false` is an engine without media source extensions for MP3. */
export function fakeEnvironment({ streaming = true }: { streaming?: boolean } = {}): FakeEnvironment {
  const sources: FakeMediaSource[] = [];
  const audios: FakeAudio[] = [];
  const blobs = new Map<string, Blob>();
  const issued: string[] = [];
  const revoked: string[] = [];
  let next = 0;
  return {
    sources,
    audios,
    blobs,
    revoked,
    liveUrls: () => issued.filter((url) => !revoked.includes(url)),
    mediaSource: streaming
      ? {
          create: () => {
            const source = new FakeMediaSource();
            sources.push(source);
            return source;
          },
          isTypeSupported: (type) => type === "audio/mpeg",
        }
      : null,
    createAudio: () => {
      const audio = new FakeAudio();
      audios.push(audio);
      return audio as unknown as HTMLAudioElement;
    },
    createObjectURL: (source) => {
      const url = `blob:fake/${next++}`;
      issued.push(url);
      if (source instanceof Blob) blobs.set(url, source);
      return url;
    },
    revokeObjectURL: (url) => {
      revoked.push(url);
    },
  };
}

export const bytes = (text: string): Uint8Array => new TextEncoder().encode(text);

/** jsdom's Blob has no text(). */
export function blobText(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(blob);
  });
}
