/**
 * The rules of the pre-start audio check, without React: one test per source (system audio and
 * the microphone), each listening through its own capture for a chunk loud enough to count as
 * signal. The system test plays the page's own test sound, which system capture hears because it
 * includes this program's output.
 */
import type { AudioCaptureEmitter, CaptureMode, CaptureStartOptions } from "@/features/audio";
import { AUDIO_SIGNAL_THRESHOLD, computeAudioLevel, smoothAudioLevel } from "./audioLevel";

export type CheckSource = "system" | "microphone";
export type CheckStatus = "idle" | "checking" | "passed" | "failed";

/** A translation key, or a text that is already in the user's words (an error's own message). */
export type CheckMessage = { key: string } | { text: string };

export interface CheckRow {
  status: CheckStatus;
  /** The smoothed level the meter shows. */
  level: number;
  message?: CheckMessage;
  running: boolean;
}

export type AudioCheckSnapshot = Record<CheckSource, CheckRow>;

export const NO_SIGNAL_TIMEOUT_MS = 8_000;
export const TEST_SOUND_DELAY_MS = 650;

export const CHECK_MESSAGES = {
  failed: "interview.audioCheck.failed",
  noSignalKeepListening: "interview.audioCheck.noSignalKeepListening",
  noSignal: "interview.audioCheck.noSignal",
  systemAudioPlayFailed: "interview.audioCheck.systemAudioPlayFailed",
} as const;

export interface CheckCapture {
  readonly emitter: AudioCaptureEmitter;
  start(mode: CaptureMode, options: CaptureStartOptions): void;
  stop(): Promise<void>;
}

export interface TestSoundPort {
  /** Starts the sound from its beginning; rejects when it cannot play. */
  play(): Promise<void>;
  /** Stops and rewinds it. */
  stop(): void;
  /** Calls the handler each time the sound plays to its end; returns a remover. */
  onEnded(handler: () => void): () => void;
}

export interface AudioCheckPorts {
  createCapture(): CheckCapture;
  sound: TestSoundPort;
  /** The capture is running, so a permission prompt may have changed what the device list shows. */
  onCaptureStarted?(): void;
  /** An error as the user should read it, or null when it has no user text. */
  describeError(error: unknown): string | null;
}

/** Why a test stops: the user's toggle, the end of the test sound or of the capture, or a reset. */
export type StopReason = "user" | "ended" | "error" | "reset";

interface RunningTest {
  capture: CheckCapture;
  noSignalTimer: ReturnType<typeof setTimeout>;
  soundTimer?: ReturnType<typeof setTimeout>;
  cleanup: () => void;
}

const idleRow = (): CheckRow => ({ status: "idle", level: 0, running: false });

export class AudioCheckRunner {
  private snapshot: AudioCheckSnapshot = { system: idleRow(), microphone: idleRow() };
  private readonly running: Partial<Record<CheckSource, RunningTest>> = {};
  private readonly listeners = new Set<() => void>();

  constructor(private readonly ports: AudioCheckPorts) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): AudioCheckSnapshot => this.snapshot;

  private update(source: CheckSource, change: Partial<CheckRow>): void {
    this.snapshot = { ...this.snapshot, [source]: { ...this.snapshot[source], ...change } };
    for (const listener of this.listeners) listener();
  }

  isRunning(source: CheckSource): boolean {
    return this.running[source] !== undefined;
  }

  toggle(source: CheckSource, deviceId?: string): void {
    if (this.isRunning(source)) this.stop(source, "user");
    else this.start(source, deviceId);
  }

  start(source: CheckSource, deviceId?: string): void {
    this.stop(source, "reset");
    this.update(source, { status: "checking", level: 0, message: undefined, running: true });

    const capture = this.ports.createCapture();
    const isCurrent = () => this.running[source]?.capture === capture;
    const { emitter } = capture;

    const onStart = () => {
      if (isCurrent()) this.ports.onCaptureStarted?.();
    };
    const onData = (chunk: Int8Array) => {
      if (!isCurrent()) return;
      const level = computeAudioLevel(chunk);
      const row = this.snapshot[source];
      const change: Partial<CheckRow> = { level: smoothAudioLevel(row.level, level) };
      if (level >= AUDIO_SIGNAL_THRESHOLD && row.status !== "passed") {
        change.status = "passed";
        change.message = undefined;
      }
      this.update(source, change);
    };
    const onError = (error: unknown) => {
      if (!isCurrent()) return;
      const text = this.ports.describeError(error);
      this.update(source, { status: "failed", message: text ? { text } : { key: CHECK_MESSAGES.failed } });
      this.stop(source, "error");
    };
    // The capture ending by itself (a shared screen closed, a device unplugged) ends the test.
    const onStop = () => {
      if (isCurrent()) this.stop(source, "ended");
    };
    emitter.on("start", onStart);
    emitter.on("data", onData);
    emitter.on("error", onError);
    emitter.on("stop", onStop);

    const removers = [
      () => emitter.off("start", onStart),
      () => emitter.off("data", onData),
      () => emitter.off("error", onError),
      () => emitter.off("stop", onStop),
    ];

    const noSignalTimer = setTimeout(() => {
      if (!isCurrent() || this.snapshot[source].status === "passed") return;
      // Keep listening: a sound that comes later still passes the row.
      this.update(source, { status: "failed", message: { key: CHECK_MESSAGES.noSignalKeepListening } });
    }, NO_SIGNAL_TIMEOUT_MS);

    const test: RunningTest = { capture, noSignalTimer, cleanup: () => removers.forEach((remove) => remove()) };
    this.running[source] = test;

    if (source === "system") {
      removers.push(
        this.ports.sound.onEnded(() => {
          if (isCurrent()) this.stop("system", "ended");
        }),
      );
      test.soundTimer = setTimeout(() => {
        if (!isCurrent()) return;
        this.ports.sound.play().catch(() => {
          if (isCurrent()) this.update("system", { message: { key: CHECK_MESSAGES.systemAudioPlayFailed } });
        });
      }, TEST_SOUND_DELAY_MS);
      capture.start("display_media", { includeSelfAudio: true, deviceId });
    } else {
      capture.start("user_media", { deviceId });
    }
  }

  /**
   * Ends a test. A row still "checking" is settled here, so none waits forever: the end of the
   * test sound (or of the capture) without any signal is a failure; a stop by the user or the
   * owner leaves the row as if it had not run.
   */
  stop(source: CheckSource, reason: StopReason = "user"): void {
    const test = this.running[source];
    if (!test) return;
    delete this.running[source];
    clearTimeout(test.noSignalTimer);
    if (test.soundTimer !== undefined) clearTimeout(test.soundTimer);
    test.cleanup();
    if (source === "system") this.ports.sound.stop();
    test.capture.stop().catch((error: unknown) => console.warn("Stopping the audio check capture failed:", error));

    const change: Partial<CheckRow> = { running: false, level: 0 };
    if (this.snapshot[source].status === "checking") {
      if (reason === "ended") {
        change.status = "failed";
        change.message = { key: CHECK_MESSAGES.noSignal };
      } else if (reason !== "error") {
        change.status = "idle";
        change.message = undefined;
      }
    }
    this.update(source, change);
  }

  /** Stops both tests and forgets every result (a different device or mode makes them stale). */
  reset(): void {
    this.stop("system", "reset");
    this.stop("microphone", "reset");
    this.snapshot = { system: idleRow(), microphone: idleRow() };
    for (const listener of this.listeners) listener();
  }

  /** The owner goes away: nothing keeps capturing. The runner may be started again. */
  stopAll(): void {
    this.stop("system", "reset");
    this.stop("microphone", "reset");
  }
}
