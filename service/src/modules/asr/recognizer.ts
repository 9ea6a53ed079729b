/**
 * Recognition without a recogniser: an energy-based voice detector over 16 kHz PCM16
 * decides where utterances start and end, and each utterance is "recognised" as the
 * next sentence of a script. Good enough to exercise every frame the client reads.
 */

export const SAMPLE_RATE = 16_000;
/** 20 ms analysis frames. */
export const FRAME_SAMPLES = 320;
const FRAME_MS = 20;

export interface VadOptions {
  /** RMS of a 16-bit frame above which it counts as voiced (about -36 dBFS). */
  threshold?: number;
  /** Voiced frames in a row before an utterance starts (ignores clicks). */
  onsetFrames?: number;
  /** Silence that ends an utterance. */
  maxSentenceSilenceMs?: number;
  /** Audio between two partial results. */
  partialEveryMs?: number;
}

export interface RecognizedSentence {
  text: string;
  index: number;
  begin_time: number;
  end_time: number | null;
  sentence_end: boolean;
  heartbeat: boolean;
}

export function frameRms(samples: Int16Array): number {
  if (samples.length === 0) return 0;
  let sum = 0;
  for (const sample of samples) sum += sample * sample;
  return Math.sqrt(sum / samples.length);
}

/** Words of a script line revealed in proportion to the elapsed part of the utterance. */
function partialText(text: string, shown: number): string {
  const spaced = /\s/.test(text.trim());
  const units = spaced ? text.trim().split(/\s+/) : [...text];
  const count = Math.max(1, Math.min(units.length - 1, shown));
  return units.slice(0, count).join(spaced ? " " : "");
}

export class ScriptedRecognizer {
  private readonly threshold: number;
  private readonly onsetFrames: number;
  private readonly silenceFrames: number;
  private readonly partialFrames: number;

  private carry: Buffer = Buffer.alloc(0);
  private processedFrames = 0;
  private voicedRun = 0;
  private silentRun = 0;
  private inUtterance = false;
  private utteranceStartFrame = 0;
  private framesSincePartial = 0;
  private partialsSent = 0;
  private index = 0;
  private scriptPosition = 0;

  /** Total PCM bytes received; lets tests see the audio arrived. */
  bytesReceived = 0;

  constructor(
    private readonly script: () => string[],
    private readonly emit: (sentence: RecognizedSentence) => void,
    options: VadOptions = {},
  ) {
    this.threshold = options.threshold ?? 500;
    this.onsetFrames = options.onsetFrames ?? 3;
    this.silenceFrames = Math.max(1, Math.round((options.maxSentenceSilenceMs ?? 1000) / FRAME_MS));
    this.partialFrames = Math.max(1, Math.round((options.partialEveryMs ?? 400) / FRAME_MS));
  }

  get sentencesEmitted(): number {
    return this.index;
  }

  push(chunk: Buffer): void {
    this.bytesReceived += chunk.length;
    const data = this.carry.length > 0 ? Buffer.concat([this.carry, chunk]) : chunk;
    const frameBytes = FRAME_SAMPLES * 2;
    let offset = 0;
    for (; offset + frameBytes <= data.length; offset += frameBytes) {
      const frame = new Int16Array(FRAME_SAMPLES);
      for (let i = 0; i < FRAME_SAMPLES; i++) frame[i] = data.readInt16LE(offset + i * 2);
      this.analyse(frameRms(frame) >= this.threshold);
    }
    this.carry = Buffer.from(data.subarray(offset));
  }

  /** Ends an utterance still running (the client finished the task mid-sentence). */
  flush(): void {
    if (this.inUtterance) this.endUtterance();
  }

  private analyse(voiced: boolean): void {
    this.processedFrames += 1;
    if (!this.inUtterance) {
      this.voicedRun = voiced ? this.voicedRun + 1 : 0;
      if (this.voicedRun >= this.onsetFrames) {
        this.inUtterance = true;
        this.utteranceStartFrame = this.processedFrames - this.voicedRun;
        this.silentRun = 0;
        this.framesSincePartial = 0;
        this.partialsSent = 0;
      }
      return;
    }
    this.silentRun = voiced ? 0 : this.silentRun + 1;
    // Only speech moves the partial text on; a pause repeats nothing.
    if (voiced) this.framesSincePartial += 1;
    if (this.silentRun >= this.silenceFrames) {
      this.endUtterance();
      return;
    }
    if (this.framesSincePartial >= this.partialFrames) {
      this.framesSincePartial = 0;
      this.partialsSent += 1;
      this.emit({
        text: partialText(this.currentLine(), this.partialsSent),
        index: this.index,
        begin_time: this.utteranceStartFrame * FRAME_MS,
        end_time: null,
        sentence_end: false,
        heartbeat: false,
      });
    }
  }

  private endUtterance(): void {
    const endFrame = this.processedFrames - this.silentRun;
    this.emit({
      text: this.currentLine(),
      index: this.index,
      begin_time: this.utteranceStartFrame * FRAME_MS,
      end_time: endFrame * FRAME_MS,
      sentence_end: true,
      heartbeat: false,
    });
    this.index += 1;
    this.scriptPosition += 1;
    this.inUtterance = false;
    this.voicedRun = 0;
    this.silentRun = 0;
  }

  private currentLine(): string {
    const lines = this.script();
    if (lines.length === 0) return "";
    return lines[this.scriptPosition % lines.length]!;
  }
}
