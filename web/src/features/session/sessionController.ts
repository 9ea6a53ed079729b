/**
 * The order of every call of a live session: starting the record and the capture, which audio may
 * reach recognition, the keep-alive, pausing, device switches and the finish. Framework-free: the
 * page hands in its recorders, recognizers, service calls and list operations as ports, so the
 * timing rules can be driven step by step with fake timers.
 */
import { RecordStatus } from "@/api/enums";
import type { CaptureMode } from "@/features/audio";
import { computeAudioLevel } from "@/features/devices";
import type { TimerPort } from "@/features/session/assembly";
import type { AudioMode, AudioPreferences } from "./audioPreferences";
import { createRecordGate, type RecordGate } from "./recordGate";

export const KEEP_ALIVE_INTERVAL_MS = 30_000;
export const PAUSE_TOGGLE_DEBOUNCE_MS = 300;
export const RECORD_ENDED_EVENT = "record_ended";

export type AudioSource = "system" | "microphone";
type Side = "main" | "aux";

export interface RecorderPort {
  start(kind: CaptureMode, deviceId?: string): void;
  startAndWait(kind: CaptureMode, deviceId: string | undefined, signal: AbortSignal): Promise<void>;
  stop(): Promise<void>;
  flush(): void;
  isRecording(): boolean;
}

export interface RecognizerPort {
  sendAudio(chunk: Int8Array): void;
  /** Resolves when the last result of the task has arrived (at once when nothing was running). */
  stop(): Promise<void> | undefined;
  preconnect(): void;
}

export interface SessionServicePort {
  start(): Promise<unknown>;
  finish(): Promise<unknown>;
  keepAlive(): Promise<unknown>;
  refetchDetail(): void;
  /** Writes the finished status into the cached detail, so nothing shows the record as live. */
  markFinishedInCache(): void;
  invalidateLists(): void;
}

/** What the controller needs of question assembly and of the answer list. */
export interface SessionListPort {
  resetAssembly(): void;
  /** Closes the question whose merge window runs. */
  endQuestion(): void;
  /** Closes whatever interviewer question is still open. */
  endOpenQuestion(): void;
  clearCandidateBuffer(): void;
  clearMergeState(): void;
  clearPrefetches(): void;
  flushPatches(): void;
  closeAllMessages(): void;
}

/** The level displays of the recording line (device chips and meters). */
export interface LevelMeterPort {
  setLevel(source: AudioSource, level: number): void;
  /** Both sources when none is given. */
  reset(source?: AudioSource): void;
}

export interface SessionNotices {
  error(text: string | { key: string; values?: Record<string, unknown> }): void;
  warning(key: string): void;
  success(key: string): void;
}

export interface SessionRecordView {
  status: number | undefined;
  isInterview: boolean;
}

export interface SessionControllerPorts {
  recordId: string;
  getRecord(): SessionRecordView;
  main: RecorderPort;
  aux: RecorderPort;
  mainRecognizer: RecognizerPort;
  auxRecognizer: RecognizerPort;
  service: SessionServicePort;
  list: SessionListPort;
  notices: SessionNotices;
  savePreferences(preferences: AudioPreferences): void;
  /** The text of an error as a user should read it. */
  describeError(error: unknown): string;
  systemAudioSupported(): boolean;
  meters?: LevelMeterPort;
  initialPreferences?: AudioPreferences;
  timers?: TimerPort;
  now?(): number;
}

export interface SessionSnapshot {
  started: boolean;
  paused: boolean;
  pauseDraining: boolean;
  switching: AudioSource | null;
  finishing: boolean;
  finishedLocally: boolean;
  mode: AudioMode;
  systemDeviceId?: string;
  microphoneDeviceId?: string;
}

interface DeviceSwitch {
  source: AudioSource;
  side: Side;
  controller: AbortController;
  draining: boolean;
}

class CaptureModeError extends Error {
  readonly i18nKey = "interfaceText.unknownRecordingMode";
}

const browserTimers: TimerPort = {
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

const isAbort = (error: unknown) =>
  (error instanceof DOMException && error.name === "AbortError") || (error as { name?: unknown })?.name === "AbortError";

export class SessionController {
  readonly gate: RecordGate;
  private readonly timers: TimerPort;
  private readonly now: () => number;
  private readonly listeners = new Set<() => void>();

  private started = false;
  private startInFlight: Promise<void> | null = null;
  private paused = false;
  private pauseDraining = false;
  private pauseDrain: Promise<void> | null = null;
  private lastToggleAt = Number.NEGATIVE_INFINITY;
  private deviceSwitch: DeviceSwitch | null = null;
  private finishing = false;
  private finishedLocally = false;
  private mode: AudioMode;
  private systemDeviceId: string | undefined;
  private microphoneDeviceId: string | undefined;
  private keepAliveTimer: unknown;
  private snapshot: SessionSnapshot;

  constructor(private readonly ports: SessionControllerPorts) {
    this.gate = createRecordGate(ports.recordId);
    this.timers = ports.timers ?? browserTimers;
    this.now = ports.now ?? Date.now;
    const initial = ports.initialPreferences ?? {};
    this.mode = initial.sourceMode ?? 1;
    this.systemDeviceId = initial.systemDeviceId;
    this.microphoneDeviceId = initial.microphoneDeviceId;
    this.snapshot = this.buildSnapshot();
  }

  // -------------------------------------------------------------------------
  // State for the screen

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): SessionSnapshot => this.snapshot;

  private buildSnapshot(): SessionSnapshot {
    return {
      started: this.started,
      paused: this.paused,
      pauseDraining: this.pauseDraining,
      switching: this.deviceSwitch?.source ?? null,
      finishing: this.finishing,
      finishedLocally: this.finishedLocally,
      mode: this.mode,
      systemDeviceId: this.systemDeviceId,
      microphoneDeviceId: this.microphoneDeviceId,
    };
  }

  private changed(): void {
    this.snapshot = this.buildSnapshot();
    for (const listener of this.listeners) listener();
  }

  private status(): number | undefined {
    return this.ports.getRecord().status;
  }

  private isInProgress(): boolean {
    return !this.finishedLocally && this.status() === RecordStatus.RecordStatusInProgress;
  }

  /** Flags question assembly reads at the moment of use. */
  assemblyFlags() {
    return { recordInProgress: this.isInProgress(), paused: this.paused, pauseDraining: this.pauseDraining };
  }

  // -------------------------------------------------------------------------
  // Record status

  /** Called on every change of the record's status (and once at mount). */
  syncStatus(): void {
    const status = this.status();
    if (status !== undefined && status !== RecordStatus.RecordStatusReady && !this.started) {
      this.started = true;
      this.changed();
    }
    const inProgress = this.isInProgress();
    this.gate.setActive(inProgress);
    if (!inProgress && this.deviceSwitch) {
      this.deviceSwitch.controller.abort();
    }
    if (!inProgress) this.ports.meters?.reset();
    if (inProgress && this.ports.getRecord().isInterview) this.startKeepAlive();
    else this.stopKeepAlive();
  }

  private startKeepAlive(): void {
    if (this.keepAliveTimer !== undefined) return;
    const tick = () => {
      this.keepAliveTimer = this.timers.setTimeout(tick, KEEP_ALIVE_INTERVAL_MS);
      // The reply carries nothing the page uses; a failed ping is retried by the next one.
      this.ports.service.keepAlive().catch((error: unknown) => console.warn("Keep-alive failed:", error));
    };
    this.keepAliveTimer = this.timers.setTimeout(tick, KEEP_ALIVE_INTERVAL_MS);
  }

  private stopKeepAlive(): void {
    if (this.keepAliveTimer === undefined) return;
    this.timers.clearTimeout(this.keepAliveTimer);
    this.keepAliveTimer = undefined;
  }

  /** One start for every caller; the record counts as started only once the service agreed. */
  startRecordIfReady(): Promise<void> {
    if (this.started || this.status() !== RecordStatus.RecordStatusReady) return Promise.resolve();
    if (this.startInFlight) return this.startInFlight;
    const run = (async () => {
      try {
        await this.ports.service.start();
        this.started = true;
        this.changed();
        this.ports.service.refetchDetail();
      } finally {
        this.startInFlight = null;
      }
    })();
    this.startInFlight = run;
    return run;
  }

  // -------------------------------------------------------------------------
  // Capture

  setMode(mode: AudioMode): void {
    if (this.mode === mode) return;
    this.mode = mode;
    this.changed();
  }

  /**
   * A device chosen before the session runs (the audio check's pickers); a running capture
   * changes devices through `switchAudioDevice` instead. No id means the system default.
   */
  chooseDevice(source: AudioSource, deviceId: string | undefined): void {
    if (source === "system") this.systemDeviceId = deviceId;
    else this.microphoneDeviceId = deviceId;
    this.changed();
    this.savePreferences();
  }

  startCapture(mode: AudioMode = this.mode): void {
    if (this.deviceSwitch) return;
    if (mode === 1 && !this.ports.systemAudioSupported()) {
      this.setMode(2);
      this.ports.notices.warning("interview.recordMode.macosSystemAudioUnsupported");
      return;
    }
    if (mode !== 1 && mode !== 2) throw new CaptureModeError(`Unknown recording mode: ${String(mode)}`);
    this.mode = mode;
    this.changed();
    this.ports.meters?.reset();
    this.ports.list.resetAssembly();
    this.ports.list.clearPrefetches();
    this.savePreferences();
    if (mode === 1) this.ports.main.start("display_media", this.systemDeviceId);
    else this.ports.main.start("user_media", this.microphoneDeviceId);
  }

  /** The main recorder is capturing: now the record may start, and the user's microphone joins. */
  onMainStart(): void {
    if (!this.ports.getRecord().isInterview || this.deviceSwitch) return;
    this.startRecordIfReady()
      .then(() => {
        if (this.mode === 1) this.ports.aux.start("user_media", this.microphoneDeviceId);
      })
      .catch((error: unknown) => {
        this.ports.notices.error(this.ports.describeError(error));
        void this.ports.main.stop();
        void this.ports.aux.stop();
      });
  }

  onMainData(chunk: Int8Array): void {
    this.showLevel(this.mode === 1 ? "system" : "microphone", chunk);
    if (this.mayRoute("main")) this.ports.mainRecognizer.sendAudio(chunk);
  }

  onAuxData(chunk: Int8Array): void {
    this.showLevel("microphone", chunk);
    if (this.mayRoute("aux")) this.ports.auxRecognizer.sendAudio(chunk);
  }

  /** The meters show what is captured, whether or not it may reach recognition yet. */
  private showLevel(source: AudioSource, chunk: Int8Array): void {
    if (this.ports.meters) this.ports.meters.setLevel(source, computeAudioLevel(chunk));
  }

  /** Audio from before the service agreed to the start, or from a pause, is dropped, never queued. */
  private mayRoute(side: Side): boolean {
    if (!this.started || this.paused || !this.ports.getRecord().isInterview) return false;
    const running = this.deviceSwitch;
    return !(running && running.side === side && !running.draining);
  }

  onMainError(error: unknown): void {
    if (this.deviceSwitch?.side === "main") return;
    this.ports.notices.error({ key: "interview.audioDevices.captureFailed", values: { message: this.ports.describeError(error) } });
    void this.ports.main.stop();
    void this.ports.aux.stop();
  }

  onMainStop(): void {
    if (this.deviceSwitch?.side === "main") return;
    void this.ports.aux.stop();
  }

  onAuxError(): void {
    if (this.deviceSwitch?.side === "aux") return;
    this.ports.notices.warning("interview.auxAudioStreamFailed");
  }

  // -------------------------------------------------------------------------
  // Pause

  togglePause(): void {
    if (this.pauseDraining || this.deviceSwitch || this.finishing) return;
    const now = this.now();
    if (now - this.lastToggleAt < PAUSE_TOGGLE_DEBOUNCE_MS) return;
    this.lastToggleAt = now;

    if (this.paused) {
      this.paused = false;
      this.changed();
      if (this.ports.main.isRecording()) this.ports.mainRecognizer.preconnect();
      if (this.ports.aux.isRecording()) this.ports.auxRecognizer.preconnect();
      return;
    }
    // What the recorders still hold was spoken before the press: it goes out before the gate shuts.
    this.ports.main.flush();
    this.ports.aux.flush();
    this.pauseDraining = true;
    this.paused = true;
    this.changed();
    const drain = Promise.allSettled([this.ports.mainRecognizer.stop(), this.ports.auxRecognizer.stop()]).then(() => {
      this.ports.list.endQuestion();
      this.pauseDraining = false;
      if (this.pauseDrain === drain) this.pauseDrain = null;
      this.changed();
    });
    this.pauseDrain = drain;
  }

  // -------------------------------------------------------------------------
  // Device switch

  /** No device id means the system default. */
  async switchAudioDevice(source: AudioSource, deviceId: string | undefined): Promise<void> {
    if (this.deviceSwitch || this.pauseDraining || this.finishing || !this.isInProgress()) return;
    const side: Side = source === "system" || this.mode === 2 ? "main" : "aux";
    const running: DeviceSwitch = { source, side, controller: new AbortController(), draining: true };
    this.deviceSwitch = running;
    this.changed();
    const { signal } = running.controller;
    const recorder = side === "main" ? this.ports.main : this.ports.aux;
    const recognizer = side === "main" ? this.ports.mainRecognizer : this.ports.auxRecognizer;
    try {
      await recorder.stop();
      if (signal.aborted) return;
      running.draining = false;
      await recognizer.stop();
      if (side === "main") this.ports.list.endOpenQuestion();
      else this.ports.list.clearCandidateBuffer();
      this.ports.meters?.reset(source);
      await recorder.startAndWait(source === "system" ? "display_media" : "user_media", deviceId, signal);
      if (signal.aborted) return;
      if (source === "system") this.systemDeviceId = deviceId;
      else this.microphoneDeviceId = deviceId;
      this.savePreferences();
      if (!this.paused) recognizer.preconnect();
      this.ports.notices.success("interview.audioDevices.switched");
    } catch (error) {
      if (!isAbort(error) && !signal.aborted) throw error;
    } finally {
      if (this.deviceSwitch === running) {
        this.deviceSwitch = null;
        this.changed();
      }
    }
  }

  // -------------------------------------------------------------------------
  // Finish and the end of the record

  /**
   * Ends the record. The capture and both recognizers are drained before the service is told, so
   * the last question spoken still reaches the list; a failure leaves the session live and is
   * thrown to the caller, which shows it.
   */
  async finishSession(): Promise<void> {
    if (this.finishing || this.finishedLocally) return;
    this.gate.setActive(false);
    this.finishing = true;
    this.changed();
    try {
      this.deviceSwitch?.controller.abort();
      if (this.pauseDrain) await this.pauseDrain;
      await Promise.allSettled([this.ports.main.stop(), this.ports.aux.stop()]);
      await Promise.allSettled([this.ports.mainRecognizer.stop(), this.ports.auxRecognizer.stop()]);
      await this.ports.service.finish();
      this.finishedLocally = true;
      this.ports.service.markFinishedInCache();
    } catch (error) {
      if (this.status() === RecordStatus.RecordStatusInProgress) this.gate.setActive(true);
      throw error;
    } finally {
      this.finishing = false;
      this.changed();
    }
    this.afterEnd();
    this.ports.service.refetchDetail();
    this.ports.service.invalidateLists();
  }

  private afterEnd(): void {
    this.stopKeepAlive();
    const { list } = this.ports;
    list.clearMergeState();
    list.flushPatches();
    list.closeAllMessages();
    list.clearPrefetches();
  }

  /** A message of the sync channel; "record_ended" means the record was ended elsewhere. */
  handleSyncMessage(message: unknown): void {
    const content = (message as { content?: { event?: unknown } } | null)?.content;
    if (content?.event !== RECORD_ENDED_EVENT || this.finishedLocally) return;
    this.gate.setActive(false);
    this.finishedLocally = true;
    this.deviceSwitch?.controller.abort();
    void this.ports.main.stop();
    void this.ports.aux.stop();
    void this.ports.mainRecognizer.stop();
    void this.ports.auxRecognizer.stop();
    this.changed();
    this.afterEnd();
    this.ports.service.refetchDetail();
  }

  /** The page goes away; subscriptions are removed by their own unsubscribe. */
  dispose(): void {
    this.deviceSwitch?.controller.abort();
    this.stopKeepAlive();
    this.gate.setActive(false);
    this.ports.list.clearMergeState();
    this.ports.list.clearPrefetches();
  }

  private savePreferences(): void {
    this.ports.savePreferences({
      sourceMode: this.mode,
      systemDeviceId: this.systemDeviceId,
      microphoneDeviceId: this.microphoneDeviceId,
    });
  }
}
