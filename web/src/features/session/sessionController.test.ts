import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RecordStatus } from "@/api/enums";
import { KEEP_ALIVE_INTERVAL_MS, SessionController, type RecognizerPort, type RecorderPort } from "./sessionController";

interface Deferred<T = void> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(error: unknown): void;
}

function deferred<T = void>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A session whose every port records its calls, in one shared log to check the order. */
function setup(options: { status?: number; isInterview?: boolean; mode?: 1 | 2 } = {}) {
  const log: string[] = [];
  const record = { status: options.status ?? RecordStatus.RecordStatusReady, isInterview: options.isInterview ?? true };
  const recorder = (name: string): RecorderPort & { recording: boolean } => {
    const port = {
      recording: false,
      start: vi.fn(() => {
        log.push(`${name}.start`);
        port.recording = true;
      }),
      startAndWait: vi.fn(async () => {
        log.push(`${name}.startAndWait`);
      }),
      stop: vi.fn(async () => {
        log.push(`${name}.stop`);
        port.recording = false;
      }),
      flush: vi.fn(() => log.push(`${name}.flush`)),
      isRecording: () => port.recording,
    };
    return port;
  };
  const recognizer = (name: string): RecognizerPort & { stopResult?: Promise<void> } => {
    const port: RecognizerPort & { stopResult?: Promise<void> } = {
      sendAudio: vi.fn(),
      stop: vi.fn(() => {
        log.push(`${name}.stop`);
        return port.stopResult;
      }),
      preconnect: vi.fn(() => log.push(`${name}.preconnect`)),
    };
    return port;
  };
  const main = recorder("main");
  const aux = recorder("aux");
  const mainRecognizer = recognizer("mainRecognizer");
  const auxRecognizer = recognizer("auxRecognizer");
  const startReply = { current: deferred<unknown>() };
  const finishReply = { current: deferred<unknown>() };
  const service = {
    start: vi.fn(() => {
      log.push("service.start");
      return startReply.current.promise;
    }),
    finish: vi.fn(() => {
      log.push("service.finish");
      return finishReply.current.promise;
    }),
    keepAlive: vi.fn(async () => ({})),
    refetchDetail: vi.fn(() => log.push("service.refetchDetail")),
    markFinishedInCache: vi.fn(() => log.push("service.markFinishedInCache")),
    invalidateLists: vi.fn(() => log.push("service.invalidateLists")),
  };
  const list = {
    resetAssembly: vi.fn(),
    endQuestion: vi.fn(() => log.push("list.endQuestion")),
    endOpenQuestion: vi.fn(() => log.push("list.endOpenQuestion")),
    clearCandidateBuffer: vi.fn(() => log.push("list.clearCandidateBuffer")),
    clearMergeState: vi.fn(() => log.push("list.clearMergeState")),
    clearPrefetches: vi.fn(),
    flushPatches: vi.fn(() => log.push("list.flushPatches")),
    closeAllMessages: vi.fn(() => log.push("list.closeAllMessages")),
  };
  const notices = { error: vi.fn(), warning: vi.fn(), success: vi.fn() };
  const meters = { setLevel: vi.fn(), reset: vi.fn() };
  const savePreferences = vi.fn();
  const controller = new SessionController({
    recordId: "7",
    getRecord: () => record,
    main,
    aux,
    mainRecognizer,
    auxRecognizer,
    service,
    list,
    notices,
    savePreferences,
    meters,
    describeError: (error) => (error instanceof Error ? error.message : String(error)),
    systemAudioSupported: () => true,
    initialPreferences: { sourceMode: options.mode ?? 2, microphoneDeviceId: "mic-1" },
    timers: { setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (h) => clearTimeout(h as number) },
    now: () => Date.now(),
  });
  controller.syncStatus();
  const setStatus = (status: number) => {
    record.status = status;
    controller.syncStatus();
  };
  return {
    controller,
    log,
    record,
    setStatus,
    main,
    aux,
    mainRecognizer,
    auxRecognizer,
    service,
    list,
    notices,
    meters,
    savePreferences,
    startReply,
    finishReply,
  };
}

const chunk = () => new Int8Array(6400);

/** 200 ms of samples at 1,000: a meter level of about 0.665. */
const loudChunk = () => {
  const bytes = new Int8Array(6400);
  const view = new DataView(bytes.buffer);
  for (let i = 0; i < 3200; i++) view.setInt16(i * 2, 1000, true);
  return bytes;
};

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("audio reaching recognition", () => {
  it("drops audio captured before the service agreed to the start, then routes it", async () => {
    const s = setup({ status: RecordStatus.RecordStatusReady });
    s.controller.startCapture();
    expect(s.main.start).toHaveBeenCalledWith("user_media", "mic-1");
    s.controller.onMainStart();
    s.controller.onMainData(chunk());
    s.controller.onMainData(chunk());
    expect(s.service.start).toHaveBeenCalledTimes(1);
    expect(s.mainRecognizer.sendAudio).not.toHaveBeenCalled();

    s.startReply.current.resolve({});
    await vi.runAllTimersAsync();
    s.controller.onMainData(chunk());
    // The two early chunks were not queued for later.
    expect(s.mainRecognizer.sendAudio).toHaveBeenCalledTimes(1);
  });

  it("sends nothing while paused and resumes after the toggle", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    s.controller.onMainData(chunk());
    expect(s.mainRecognizer.sendAudio).toHaveBeenCalledTimes(1);

    s.controller.togglePause();
    await vi.advanceTimersByTimeAsync(0);
    s.controller.onMainData(chunk());
    s.controller.onAuxData(chunk());
    expect(s.mainRecognizer.sendAudio).toHaveBeenCalledTimes(1);
    expect(s.auxRecognizer.sendAudio).not.toHaveBeenCalled();

    await vi.advanceTimersByTimeAsync(400);
    s.controller.togglePause();
    s.controller.onMainData(chunk());
    expect(s.mainRecognizer.sendAudio).toHaveBeenCalledTimes(2);
  });

  it("never routes audio of a written test", () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress, isInterview: false });
    s.controller.onMainData(chunk());
    s.controller.onAuxData(chunk());
    expect(s.mainRecognizer.sendAudio).not.toHaveBeenCalled();
    expect(s.auxRecognizer.sendAudio).not.toHaveBeenCalled();
  });

  it("drops the switched source's audio once its recorder has drained, keeps the other side's", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress, mode: 1 });
    const stopped = deferred();
    s.aux.stop = vi.fn(() => stopped.promise);
    const restarted = deferred();
    s.aux.startAndWait = vi.fn(() => restarted.promise);
    const switching = s.controller.switchAudioDevice("microphone", "mic-2");
    s.controller.onAuxData(chunk()); // still draining: the last words before the switch count
    stopped.resolve();
    await vi.advanceTimersByTimeAsync(0);
    s.controller.onAuxData(chunk());
    s.controller.onMainData(chunk());
    restarted.resolve();
    await switching;
    s.controller.onAuxData(chunk()); // the new device is heard
    expect(s.auxRecognizer.sendAudio).toHaveBeenCalledTimes(2);
    expect(s.mainRecognizer.sendAudio).toHaveBeenCalledTimes(1);
    expect(s.list.clearCandidateBuffer).toHaveBeenCalled();
    expect(s.list.endOpenQuestion).not.toHaveBeenCalled();
    expect(s.aux.startAndWait).toHaveBeenCalledWith("user_media", "mic-2", expect.any(AbortSignal));
    expect(s.controller.getSnapshot()).toMatchObject({ microphoneDeviceId: "mic-2", switching: null });
  });
});

describe("level meters", () => {
  it.each([
    ["system audio mode: the main recorder is system audio", 1, "main", "system"],
    ["system audio mode: the auxiliary recorder is the microphone", 1, "aux", "microphone"],
    ["microphone mode: the main recorder is the microphone", 2, "main", "microphone"],
  ] as const)("%s", (_name, mode, side, source) => {
    // Levels show even before the record starts, while audio is still dropped.
    const s = setup({ status: RecordStatus.RecordStatusReady, mode });
    if (side === "main") s.controller.onMainData(loudChunk());
    else s.controller.onAuxData(loudChunk());
    expect(s.meters.setLevel).toHaveBeenCalledWith(source, expect.closeTo(0.665, 2));
    expect(s.mainRecognizer.sendAudio).not.toHaveBeenCalled();
  });

  it("are reset when capture starts, for the switched source, and when the record stops running", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress, mode: 1 });
    s.meters.reset.mockClear();
    s.controller.startCapture();
    expect(s.meters.reset).toHaveBeenLastCalledWith();
    await s.controller.switchAudioDevice("microphone", undefined);
    expect(s.meters.reset).toHaveBeenLastCalledWith("microphone");
    expect(s.aux.startAndWait).toHaveBeenCalledWith("user_media", undefined, expect.any(AbortSignal));
    s.meters.reset.mockClear();
    s.setStatus(RecordStatus.RecordStatusFinish);
    expect(s.meters.reset).toHaveBeenCalledWith();
  });
});

describe("devices chosen before the start", () => {
  it("are kept for the next capture and saved with the mode", () => {
    const s = setup({ mode: 1 });
    s.controller.chooseDevice("system", "sys-2");
    s.controller.chooseDevice("microphone", undefined);
    expect(s.savePreferences).toHaveBeenLastCalledWith({ sourceMode: 1, systemDeviceId: "sys-2", microphoneDeviceId: undefined });
    s.controller.startCapture();
    expect(s.main.start).toHaveBeenCalledWith("display_media", "sys-2");
  });
});

describe("starting the record", () => {
  it("shares one request between every caller", async () => {
    const s = setup();
    const first = s.controller.startRecordIfReady();
    const second = s.controller.startRecordIfReady();
    expect(s.service.start).toHaveBeenCalledTimes(1);
    s.startReply.current.resolve({});
    await Promise.all([first, second]);
    expect(s.controller.getSnapshot().started).toBe(true);
    expect(s.service.refetchDetail).toHaveBeenCalledTimes(1);
    await s.controller.startRecordIfReady();
    expect(s.service.start).toHaveBeenCalledTimes(1);
  });

  it("leaves the record not started after a failure, and a later start asks again", async () => {
    const s = setup();
    const first = s.controller.startRecordIfReady();
    const second = s.controller.startRecordIfReady();
    s.startReply.current.reject(new Error("balance"));
    await expect(first).rejects.toThrow("balance");
    await expect(second).rejects.toThrow("balance");
    expect(s.controller.getSnapshot().started).toBe(false);

    s.startReply.current = deferred();
    const retry = s.controller.startRecordIfReady();
    s.startReply.current.resolve({});
    await retry;
    expect(s.service.start).toHaveBeenCalledTimes(2);
  });

  it("stops both recorders and tells the user when the start fails after capture began", async () => {
    const s = setup({ mode: 1 });
    s.controller.startCapture();
    s.controller.onMainStart();
    s.startReply.current.reject(new Error("Insufficient balance"));
    await vi.runAllTimersAsync();
    expect(s.notices.error).toHaveBeenCalledWith("Insufficient balance");
    expect(s.main.stop).toHaveBeenCalled();
    expect(s.aux.stop).toHaveBeenCalled();
    expect(s.aux.start).not.toHaveBeenCalled();
  });

  it("starts the user's microphone beside system audio once the record has started", async () => {
    const s = setup({ mode: 1 });
    s.controller.startCapture();
    expect(s.main.start).toHaveBeenCalledWith("display_media", undefined);
    s.controller.onMainStart();
    s.startReply.current.resolve({});
    await vi.runAllTimersAsync();
    expect(s.aux.start).toHaveBeenCalledWith("user_media", "mic-1");
  });
});

describe("pausing", () => {
  it("acts once for two presses within 300 ms", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    s.controller.togglePause();
    await vi.advanceTimersByTimeAsync(0); // the drain (nothing running) is over
    await vi.advanceTimersByTimeAsync(100);
    s.controller.togglePause();
    expect(s.controller.getSnapshot().paused).toBe(true);
    expect(s.mainRecognizer.stop).toHaveBeenCalledTimes(1);

    await vi.advanceTimersByTimeAsync(250);
    s.controller.togglePause();
    expect(s.controller.getSnapshot().paused).toBe(false);
  });

  it("closes the open question only after the recognizers delivered their last results", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    s.main.recording = true;
    const last = deferred();
    s.mainRecognizer.stopResult = last.promise;
    s.controller.togglePause();
    expect(s.log.slice(0, 2)).toEqual(["main.flush", "aux.flush"]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(s.controller.getSnapshot()).toMatchObject({ paused: true, pauseDraining: true });
    expect(s.list.endQuestion).not.toHaveBeenCalled();
    // A press during the drain is ignored, however late.
    s.controller.togglePause();
    expect(s.controller.getSnapshot().paused).toBe(true);

    last.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(s.list.endQuestion).toHaveBeenCalledTimes(1);
    expect(s.controller.getSnapshot().pauseDraining).toBe(false);

    s.controller.togglePause();
    expect(s.mainRecognizer.preconnect).toHaveBeenCalledTimes(1);
    expect(s.auxRecognizer.preconnect).not.toHaveBeenCalled(); // its recorder is not running
  });
});

describe("keep-alive", () => {
  it("pings every 30 s while the interview runs and stops when it ends", async () => {
    const s = setup({ status: RecordStatus.RecordStatusReady });
    await vi.advanceTimersByTimeAsync(KEEP_ALIVE_INTERVAL_MS * 2);
    expect(s.service.keepAlive).not.toHaveBeenCalled();

    s.setStatus(RecordStatus.RecordStatusInProgress);
    await vi.advanceTimersByTimeAsync(KEEP_ALIVE_INTERVAL_MS - 1);
    expect(s.service.keepAlive).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1 + KEEP_ALIVE_INTERVAL_MS * 2);
    expect(s.service.keepAlive).toHaveBeenCalledTimes(3);

    s.setStatus(RecordStatus.RecordStatusFinish);
    await vi.advanceTimersByTimeAsync(KEEP_ALIVE_INTERVAL_MS * 3);
    expect(s.service.keepAlive).toHaveBeenCalledTimes(3);
  });

  it("keeps pinging after a failed ping", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    s.service.keepAlive.mockRejectedValueOnce(new Error("offline"));
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await vi.advanceTimersByTimeAsync(KEEP_ALIVE_INTERVAL_MS * 2);
    expect(s.service.keepAlive).toHaveBeenCalledTimes(2);
    warn.mockRestore();
  });
});

describe("finishing", () => {
  it("drains capture and recognition before telling the service, then closes the list", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    expect(s.controller.gate.acquire()).toBeDefined();
    const finishing = s.controller.finishSession();
    expect(s.controller.gate.acquire()).toBeUndefined();
    await vi.advanceTimersByTimeAsync(0);
    s.finishReply.current.resolve({});
    await finishing;
    expect(s.log).toEqual([
      "main.stop",
      "aux.stop",
      "mainRecognizer.stop",
      "auxRecognizer.stop",
      "service.finish",
      "service.markFinishedInCache",
      "list.clearMergeState",
      "list.flushPatches",
      "list.closeAllMessages",
      "service.refetchDetail",
      "service.invalidateLists",
    ]);
    expect(s.controller.getSnapshot()).toMatchObject({ finishedLocally: true, finishing: false });
    // A second finish does nothing.
    await s.controller.finishSession();
    expect(s.service.finish).toHaveBeenCalledTimes(1);
  });

  it("waits for a running pause drain, then finishes", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    const last = deferred();
    s.mainRecognizer.stopResult = last.promise;
    s.controller.togglePause();
    s.log.length = 0;
    s.mainRecognizer.stopResult = undefined;

    const finishing = s.controller.finishSession();
    await vi.advanceTimersByTimeAsync(5000);
    expect(s.log).toEqual([]);
    last.resolve();
    await vi.advanceTimersByTimeAsync(0);
    expect(s.log.slice(0, 2)).toEqual(["list.endQuestion", "main.stop"]);
    s.finishReply.current.resolve({});
    await finishing;
    expect(s.controller.getSnapshot().finishedLocally).toBe(true);
  });

  it("finishes even when stopping the capture fails", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    s.main.stop = vi.fn(() => Promise.reject(new Error("device gone")));
    s.finishReply.current.resolve({});
    await s.controller.finishSession();
    expect(s.service.finish).toHaveBeenCalledTimes(1);
  });

  it("hands a failed finish to the caller and leaves the session live", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    s.finishReply.current.reject(new Error("network down"));
    await expect(s.controller.finishSession()).rejects.toThrow("network down");
    expect(s.controller.getSnapshot()).toMatchObject({ finishedLocally: false, finishing: false });
    expect(s.controller.gate.acquire()).toBeDefined();
    expect(s.list.closeAllMessages).not.toHaveBeenCalled();
    expect(s.service.markFinishedInCache).not.toHaveBeenCalled();

    s.finishReply.current = deferred();
    s.finishReply.current.resolve({});
    await s.controller.finishSession();
    expect(s.controller.getSnapshot().finishedLocally).toBe(true);
  });

  it("ends the session on a record_ended message without calling finish", async () => {
    const s = setup({ status: RecordStatus.RecordStatusInProgress });
    s.controller.handleSyncMessage({ type: "message", content: { event: "other" } });
    expect(s.controller.getSnapshot().finishedLocally).toBe(false);
    s.controller.handleSyncMessage({ type: "message", content: { event: "record_ended" } });
    expect(s.controller.getSnapshot().finishedLocally).toBe(true);
    expect(s.controller.gate.acquire()).toBeUndefined();
    expect(s.main.stop).toHaveBeenCalled();
    expect(s.list.closeAllMessages).toHaveBeenCalled();
    await s.controller.finishSession();
    expect(s.service.finish).not.toHaveBeenCalled();
  });
});

describe("capture mode", () => {
  it("falls back to the microphone with a warning when system audio is unsupported", () => {
    const s = setup({ mode: 1 });
    const controller = new SessionController({
      ...(s.controller as unknown as { ports: ConstructorParameters<typeof SessionController>[0] }).ports,
      systemAudioSupported: () => false,
      initialPreferences: { sourceMode: 1 },
    });
    controller.startCapture(1);
    expect(controller.getSnapshot().mode).toBe(2);
    expect(s.notices.warning).toHaveBeenCalledWith("interview.recordMode.macosSystemAudioUnsupported");
    expect(s.main.start).not.toHaveBeenCalled();
  });
});
