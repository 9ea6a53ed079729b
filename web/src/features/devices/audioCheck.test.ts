import mitt from "mitt";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AudioCaptureEvents, CaptureMode, CaptureStartOptions } from "@/features/audio";
import { i18n } from "@/i18n";
import { AudioCheckRunner, CHECK_MESSAGES, NO_SIGNAL_TIMEOUT_MS, TEST_SOUND_DELAY_MS, type CheckCapture } from "./audioCheck";
import { SOURCE_TITLE_KEYS } from "./deviceLabels";

class FakeCapture implements CheckCapture {
  readonly emitter = mitt<AudioCaptureEvents>();
  started: { mode: CaptureMode; options: CaptureStartOptions } | null = null;
  stopped = false;
  start(mode: CaptureMode, options: CaptureStartOptions) {
    this.started = { mode, options };
  }
  stop() {
    this.stopped = true;
    return Promise.resolve();
  }
}

function fakeSound({ playable = true } = {}) {
  const ended = new Set<() => void>();
  return {
    plays: 0,
    stops: 0,
    play() {
      this.plays++;
      return playable ? Promise.resolve() : Promise.reject(new Error("NotAllowedError"));
    },
    stop() {
      this.stops++;
    },
    onEnded(handler: () => void) {
      ended.add(handler);
      return () => ended.delete(handler);
    },
    end: () => [...ended].forEach((handler) => handler()),
  };
}

const LOUD = (() => {
  const bytes = new Int8Array(6400);
  const view = new DataView(bytes.buffer);
  for (let i = 0; i < 3200; i++) view.setInt16(i * 2, 1000, true);
  return bytes;
})();
const SILENT = new Int8Array(6400);

function setup({ playable = true } = {}) {
  const captures: FakeCapture[] = [];
  const sound = fakeSound({ playable });
  const onCaptureStarted = vi.fn();
  const runner = new AudioCheckRunner({
    createCapture: () => {
      const capture = new FakeCapture();
      captures.push(capture);
      return capture;
    },
    sound,
    onCaptureStarted,
    describeError: (error) => (error instanceof Error && error.message !== "" ? error.message : null),
  });
  const row = (source: "system" | "microphone") => runner.getSnapshot()[source];
  return { runner, captures, sound, onCaptureStarted, row, last: () => captures[captures.length - 1] };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("AudioCheckRunner", () => {
  it("starts each source with its own capture mode and device", () => {
    const { runner, captures } = setup();
    runner.start("system", "sys-1");
    runner.start("microphone", "mic-1");
    expect(captures.map((capture) => capture.started)).toEqual([
      { mode: "display_media", options: { includeSelfAudio: true, deviceId: "sys-1" } },
      { mode: "user_media", options: { deviceId: "mic-1" } },
    ]);
  });

  it("a silent microphone fails after 8 s, keeps listening, and passes on the first loud chunk", () => {
    const { runner, row, last, onCaptureStarted } = setup();
    runner.start("microphone");
    last().emitter.emit("start");
    expect(onCaptureStarted).toHaveBeenCalledTimes(1);
    last().emitter.emit("data", SILENT);
    vi.advanceTimersByTime(NO_SIGNAL_TIMEOUT_MS - 1);
    expect(row("microphone").status).toBe("checking");
    vi.advanceTimersByTime(1);
    expect(row("microphone")).toMatchObject({
      status: "failed",
      running: true,
      message: { key: "interview.audioCheck.noSignalKeepListening" },
    });
    expect(last().stopped).toBe(false);

    last().emitter.emit("data", LOUD);
    expect(row("microphone")).toMatchObject({ status: "passed", message: undefined });
    // The meter shows the smoothed level (0 → 0.665 rises to 0.8 of it).
    expect(row("microphone").level).toBeCloseTo(0.665 * 0.8, 2);
  });

  it("a passed row stays passed through the time-out", () => {
    const { runner, row, last } = setup();
    runner.start("microphone");
    last().emitter.emit("data", LOUD);
    vi.advanceTimersByTime(NO_SIGNAL_TIMEOUT_MS);
    expect(row("microphone").status).toBe("passed");
  });

  it("plays the test sound 650 ms after the system test starts and ends the test with it", () => {
    const { runner, row, sound, last } = setup();
    runner.start("system");
    vi.advanceTimersByTime(TEST_SOUND_DELAY_MS - 1);
    expect(sound.plays).toBe(0);
    vi.advanceTimersByTime(1);
    expect(sound.plays).toBe(1);
    last().emitter.emit("data", LOUD);
    sound.end();
    expect(row("system")).toMatchObject({ status: "passed", running: false, level: 0 });
    expect(last().stopped).toBe(true);
  });

  it.each([
    // The sound is shorter than the time-out: without settling here the row would spin forever.
    ["the test sound ends without signal", "ended", "failed", { key: "interview.audioCheck.noSignal" }],
    ["the user stops it", "user", "idle", undefined],
  ] as const)("a row still checking is settled when %s", (_name, how, status, message) => {
    const { runner, row, sound, last } = setup();
    runner.start("system");
    vi.advanceTimersByTime(TEST_SOUND_DELAY_MS);
    last().emitter.emit("data", SILENT);
    if (how === "ended") sound.end();
    else runner.toggle("system");
    expect(row("system")).toEqual({ status, level: 0, running: false, message });
    expect(last().stopped).toBe(true);
    expect(sound.stops).toBeGreaterThan(0);
    vi.advanceTimersByTime(NO_SIGNAL_TIMEOUT_MS);
    expect(row("system").status).toBe(status);
  });

  it("settles a checking row when the capture stops by itself", () => {
    const { runner, row, last } = setup();
    runner.start("microphone");
    last().emitter.emit("stop");
    expect(row("microphone")).toMatchObject({ status: "failed", running: false });
  });

  it("keeps a failed row failed when the test is stopped after the time-out", () => {
    const { runner, row } = setup();
    runner.start("microphone");
    vi.advanceTimersByTime(NO_SIGNAL_TIMEOUT_MS);
    runner.stop("microphone");
    expect(row("microphone")).toMatchObject({ status: "failed", running: false });
  });

  it("shows a capture error in the row and stops only that test", () => {
    const { runner, row, captures } = setup();
    runner.start("system");
    runner.start("microphone");
    captures[1].emitter.emit("error", new Error("Permission denied"));
    expect(row("microphone")).toMatchObject({ status: "failed", running: false, message: { text: "Permission denied" } });
    expect(captures[1].stopped).toBe(true);
    expect(row("system")).toMatchObject({ status: "checking", running: true });

    runner.start("microphone");
    captures[2].emitter.emit("error", {});
    expect(row("microphone").message).toEqual({ key: "interview.audioCheck.failed" });
  });

  it("says so when the test sound cannot play, and keeps listening", async () => {
    const { runner, row } = setup({ playable: false });
    runner.start("system");
    await vi.advanceTimersByTimeAsync(TEST_SOUND_DELAY_MS);
    expect(row("system")).toMatchObject({
      status: "checking",
      running: true,
      message: { key: "interview.audioCheck.systemAudioPlayFailed" },
    });
  });

  it("ignores a stopped capture's late events and does not play the sound after a stop", () => {
    const { runner, row, sound, captures } = setup();
    runner.start("system");
    runner.start("system");
    captures[0].emitter.emit("data", LOUD);
    expect(row("system").status).toBe("checking");
    expect(captures[0].stopped).toBe(true);

    runner.stop("system");
    vi.advanceTimersByTime(NO_SIGNAL_TIMEOUT_MS);
    expect(sound.plays).toBe(0);
    expect(row("system").status).toBe("idle");
  });

  it("reset stops both tests and clears every result", () => {
    const { runner, row, captures } = setup();
    runner.start("system");
    runner.start("microphone");
    captures[1].emitter.emit("data", LOUD);
    runner.reset();
    expect(runner.getSnapshot()).toEqual({
      system: { status: "idle", level: 0, running: false },
      microphone: { status: "idle", level: 0, running: false },
    });
    expect(captures.every((capture) => capture.stopped)).toBe(true);
    expect(row("microphone").status).toBe("idle");
  });
});

it("names only texts that exist in both languages", () => {
  const keys = [...Object.values(CHECK_MESSAGES), ...Object.values(SOURCE_TITLE_KEYS)];
  for (const key of keys) {
    for (const language of ["en", "zh"]) expect(i18n.exists(key, { lng: language }), `${language}: ${key}`).toBe(true);
  }
});
