import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import {
  AudioCapture,
  CAPTURE_CHUNK_BYTES,
  chooseCapturePath,
  type CaptureMode,
  type CaptureStartOptions,
} from "./audioCapture";

vi.mock("./workletUrl", () => ({ PCM_WORKLET_URL: "/pcm-worklet.js", PCM_PROCESSOR_NAME: "my-processor" }));

// ---------------------------------------------------------------------------
// A minimal browser media stack: enough of getUserMedia / AudioContext / worklet
// nodes to see what the capture asks for and to push worklet messages back.

class FakeTrack extends EventTarget {
  readonly kind = "audio";
  stopped = false;
  stop() {
    this.stopped = true;
  }
}

class FakeMediaStream {
  constructor(readonly tracks: FakeTrack[] = [new FakeTrack()]) {}
  getTracks() {
    return this.tracks;
  }
  getAudioTracks() {
    return this.tracks;
  }
}

const browser = {
  requests: [] as { method: string; constraints: MediaStreamConstraints }[],
  contexts: [] as FakeAudioContext[],
  nodes: [] as FakeWorkletNode[],
  streams: [] as FakeMediaStream[],
  refuse: null as unknown,
};

class FakeAudioContext {
  state: "running" | "closed" = "running";
  closed = false;
  readonly sampleRate: number;
  readonly destination = {};
  readonly audioWorklet = { addModule: vi.fn(async (_url: string) => undefined) };
  constructor(options?: { sampleRate?: number }) {
    this.sampleRate = options?.sampleRate ?? 48_000;
    browser.contexts.push(this);
  }
  createMediaStreamSource() {
    return { connect: vi.fn() };
  }
  createGain() {
    return { gain: { value: 1 }, connect: vi.fn() };
  }
  async close() {
    this.state = "closed";
    this.closed = true;
  }
}

class FakeWorkletNode {
  readonly port: { onmessage: ((event: MessageEvent) => void) | null } = { onmessage: null };
  onprocessorerror: unknown = null;
  disconnected = false;
  constructor(
    readonly context: FakeAudioContext,
    readonly name: string,
    readonly options: AudioWorkletNodeOptions,
  ) {
    browser.nodes.push(this);
  }
  connect = vi.fn();
  disconnect() {
    this.disconnected = true;
  }
  post(audioData: Int8Array) {
    this.port.onmessage?.({ data: { audioData, sampleCount: 1, bitCount: 1 } } as MessageEvent);
  }
}

function installBrowserMedia() {
  browser.requests = [];
  browser.contexts = [];
  browser.nodes = [];
  browser.streams = [];
  browser.refuse = null;
  const request = (method: string) =>
    vi.fn(async (constraints: MediaStreamConstraints) => {
      browser.requests.push({ method, constraints });
      if (browser.refuse) throw browser.refuse;
      const stream = new FakeMediaStream();
      browser.streams.push(stream);
      return stream;
    });
  Object.defineProperty(navigator, "mediaDevices", {
    configurable: true,
    value: { getUserMedia: request("getUserMedia"), getDisplayMedia: request("getDisplayMedia") },
  });
  vi.stubGlobal("AudioContext", FakeAudioContext);
  vi.stubGlobal("AudioWorkletNode", FakeWorkletNode);
  vi.stubGlobal("MediaStream", FakeMediaStream);
}

function setPlatform(platform: string, userAgent = "Mozilla/5.0") {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
  vi.spyOn(navigator, "userAgent", "get").mockReturnValue(userAgent);
}

async function settle() {
  for (let i = 0; i < 20; i++) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
}

function record(capture: AudioCapture) {
  const events: (string | number)[] = [];
  const chunks: Int8Array[] = [];
  const errors: unknown[] = [];
  capture.emitter.on("start", () => events.push("start"));
  capture.emitter.on("stop", () => events.push("stop"));
  capture.emitter.on("data", (chunk) => {
    events.push(chunk.length);
    chunks.push(chunk);
  });
  capture.emitter.on("error", (error) => {
    events.push("error");
    errors.push(error);
  });
  return { events, chunks, errors };
}

let host: FakeHost | null = null;

beforeEach(() => {
  installBrowserMedia();
  setPlatform("Linux x86_64");
});

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function startArgs() {
  return host!.callsOf("start_audio_capture").map((call) => call.args);
}

function bytes(length: number, fill: number) {
  return Array.from({ length }, () => fill);
}

describe("path choice", () => {
  type Row = [inShell: boolean, platform: string, mode: CaptureMode, options: CaptureStartOptions, path: string];
  const rows: Row[] = [
    [false, "MacIntel", "display_media", {}, "browser"],
    [false, "MacIntel", "user_media", { deviceId: "macos-microphone:abc" }, "browser"],
    [true, "MacIntel", "display_media", {}, "native"],
    [true, "MacIntel", "user_media", {}, "native"],
    [true, "MacIntel", "user_media", { deviceId: "macos-microphone:abc" }, "native"],
    [true, "MacIntel", "user_media", { deviceId: "browser-device-1" }, "browser"],
    [true, "Linux x86_64", "user_media", { deviceId: "macos-microphone:alsa_input.usb" }, "native"],
    [true, "Linux x86_64", "user_media", { deviceId: "browser-device-1" }, "browser"],
    [true, "Win32", "user_media", { deviceId: "macos-microphone:abc" }, "browser"],
    [true, "Win32", "user_media", {}, "native"],
    [true, "Win32", "display_media", {}, "native"],
  ];
  it.each(rows)("shell=%s %s %s %j → %s", (inShell, platform, mode, options, path) => {
    if (inShell) host = installFakeHost();
    setPlatform(platform);
    expect(chooseCapturePath(mode, options)).toBe(path);
  });

  it("a Mac user agent counts as a Mac whatever the platform string says", () => {
    host = installFakeHost();
    setPlatform("", "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)");
    expect(chooseCapturePath("user_media", { deviceId: "macos-microphone:x" })).toBe("native");
  });

  it("passes the native arguments the host reads", async () => {
    host = installFakeHost();
    const capture = new AudioCapture();
    capture.start("user_media", { deviceId: "macos-microphone:alsa_input.usb", includeSelfAudio: true });
    await settle();
    await capture.stop();
    capture.start("user_media", { deviceId: "" });
    await settle();
    await capture.stop();
    capture.start();
    await settle();
    const [withId, emptyId, system] = startArgs();
    expect(withId).toMatchObject({ source: "microphone", deviceId: "macos-microphone:alsa_input.usb", includeSelfAudio: true });
    expect(emptyId).toMatchObject({ source: "microphone", deviceId: null, includeSelfAudio: false });
    expect(system).toMatchObject({ source: "system", deviceId: null, includeSelfAudio: false });
    expect(new Set(startArgs().map((args) => args.captureId)).size).toBe(3);
    await capture.stop();
  });
});

describe("native path", () => {
  async function startNative(mode: CaptureMode = "user_media") {
    host = installFakeHost();
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start(mode);
    await settle();
    const { captureId, source } = startArgs().at(-1)! as { captureId: string; source: string };
    return { capture, log, captureId, source };
  }

  it("re-chunks into 6,400-byte chunks and hands the remainder out on stop, before stop", async () => {
    const { capture, log, captureId, source } = await startNative();
    // Distinct fill per event shows the bytes keep their order across the split.
    for (const fill of [1, 2, 3]) host!.deliver("native-audio-data", { source, captureId, data: bytes(4000, fill) });
    expect(log.events).toEqual(["start", CAPTURE_CHUNK_BYTES]);
    const first = log.chunks[0]!;
    expect(first[0]).toBe(1);
    expect(first[3999]).toBe(1);
    expect(first[4000]).toBe(2);
    expect(first[6399]).toBe(2);

    await capture.stop();
    expect(log.events).toEqual(["start", 6400, 5600, "stop"]);
    const rest = log.chunks[1]!;
    expect(rest[0]).toBe(2);
    expect(rest[1599]).toBe(2);
    expect(rest[1600]).toBe(3);
    expect(host!.callsOf("stop_audio_capture")[0]!.args).toEqual({ source, captureId });
  });

  it("keeps signed bytes and a single large event splits into several chunks", async () => {
    const { capture, log, captureId, source } = await startNative("display_media");
    host!.deliver("native-audio-data", { source, captureId, data: bytes(3 * 6400 + 10, -128) });
    expect(log.events).toEqual(["start", 6400, 6400, 6400]);
    expect(log.chunks[0]![0]).toBe(-128);
    capture.flush();
    expect(log.events.at(-1)).toBe(10);
    capture.flush();
    expect(log.events.length).toBe(5);
    await capture.stop();
  });

  it("drops events of another capture id, another source, and after stop", async () => {
    const { capture, log, captureId, source } = await startNative();
    host!.deliver("native-audio-data", { source, captureId: "someone-else", data: bytes(6400, 1) });
    host!.deliver("native-audio-data", { source: "system", captureId, data: bytes(6400, 1) });
    host!.deliver("native-audio-data", { source, captureId: null, data: bytes(6400, 1) });
    host!.deliver("native-audio-error", { source, captureId: "someone-else", message: "boom" });
    expect(log.events).toEqual(["start"]);
    await capture.stop();
    host!.deliver("native-audio-data", { source, captureId, data: bytes(6400, 1) });
    expect(log.events).toEqual(["start", "stop"]);
    expect(host!.isListening("native-audio-data")).toBe(false);
  });

  it("reports a native audio error and stops itself", async () => {
    const { log, captureId, source } = await startNative();
    host!.deliver("native-audio-error", { source, captureId, message: "" });
    await settle();
    expect(log.events).toEqual(["start", "error", "stop"]);
    const error = log.errors[0] as Error & { i18nKey?: string };
    expect(error.message).toBe("microphone audio capture failed");
    expect(error.i18nKey).toBe("error.client.audioCaptureFailed");
    expect(host!.callsOf("stop_audio_capture")).toHaveLength(1);

    const second = await startNative();
    host!.deliver("native-audio-error", { source: second.source, captureId: second.captureId, message: "AudioQueue failed" });
    await settle();
    expect((second.log.errors[0] as Error).message).toBe("AudioQueue failed");
  });

  it("stop twice returns the same promise; stop when idle settles", async () => {
    const { capture, log } = await startNative();
    const first = capture.stop();
    expect(capture.stop()).toBe(first);
    await first;
    await expect(capture.stop()).resolves.toBeUndefined();
    expect(log.events.filter((e) => e === "stop")).toHaveLength(1);
    expect(host!.callsOf("stop_audio_capture")).toHaveLength(1);
  });

  it("two quick starts: the first gives up and undoes its host capture, only the second starts", async () => {
    host = installFakeHost();
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start("user_media");
    capture.start("display_media");
    await settle();
    expect(log.events.filter((e) => e === "start")).toHaveLength(1);
    const starts = startArgs();
    const live = starts.at(-1)!;
    expect(live.source).toBe("system");
    // Whatever the first start got as far as asking the host for was stopped again.
    const stopped = host.callsOf("stop_audio_capture").map((call) => call.args.captureId);
    for (const args of starts.slice(0, -1)) expect(stopped).toContain(args.captureId);
    expect(stopped).not.toContain(live.captureId);

    host.deliver("native-audio-data", { source: "system", captureId: live.captureId, data: bytes(6400, 5) });
    expect(log.chunks).toHaveLength(1);
    await capture.stop();
  });

  it("a stop while the host is still starting undoes the capture and never sends start", async () => {
    host = installFakeHost();
    let release!: () => void;
    host.setHandler("start_audio_capture", () => new Promise<null>((resolve) => (release = () => resolve(null))));
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start("display_media");
    await settle();
    const stopping = capture.stop();
    release();
    await stopping;
    await settle();
    expect(log.events).toEqual(["stop"]);
    const id = startArgs()[0]!.captureId;
    expect(host.callsOf("stop_audio_capture").map((call) => call.args.captureId)).toEqual([id]);
    expect(host.isListening("native-audio-data")).toBe(false);
  });

  it("a start waits for a stop still running", async () => {
    host = installFakeHost();
    let releaseStop!: () => void;
    host.setHandler("stop_audio_capture", () => new Promise<null>((resolve) => (releaseStop = () => resolve(null))));
    const capture = new AudioCapture();
    capture.start("display_media");
    await settle();
    void capture.stop();
    capture.start("display_media");
    await settle();
    expect(startArgs()).toHaveLength(1);
    releaseStop();
    await settle();
    expect(startArgs()).toHaveLength(2);
    host.setHandler("stop_audio_capture", () => null);
    await capture.stop();
  });
});

describe("native start failure", () => {
  it("microphone in a Mac-like host falls back to the browser's default microphone", async () => {
    host = installFakeHost({ handlers: { start_audio_capture: () => { throw "no PulseAudio"; } } });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start("user_media", { deviceId: "macos-microphone:alsa_input.usb" });
    await settle();
    expect(warn).toHaveBeenCalledWith("原生麦克风捕获不可用，回退到 Web API:", "no PulseAudio");
    expect(browser.requests).toHaveLength(1);
    expect(browser.requests[0]!.method).toBe("getUserMedia");
    expect((browser.requests[0]!.constraints.audio as MediaTrackConstraints).deviceId).toBeUndefined();
    expect(log.events).toEqual(["start"]);
    expect(host.isListening("native-audio-data")).toBe(false);
    await capture.stop();
  });

  it.each([
    ["display_media", "Linux x86_64"],
    ["user_media", "Win32"],
  ] as const)("%s on %s reports the error", async (mode, platform) => {
    setPlatform(platform);
    host = installFakeHost({ handlers: { start_audio_capture: () => { throw "device busy"; } } });
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start(mode);
    await settle();
    expect(error).toHaveBeenCalledWith("启动原生系统音频捕获失败:", "device busy");
    expect(log.events).toEqual(["error"]);
    expect(log.errors).toEqual(["device busy"]);
    expect(browser.requests).toHaveLength(0);
  });
});

describe("browser path", () => {
  it("asks for the microphone at 16 kHz, runs the worklet graph and forwards its messages", async () => {
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start("user_media", { deviceId: "usb-mic" });
    await settle();
    expect(browser.requests[0]).toEqual({
      method: "getUserMedia",
      constraints: { video: false, audio: { sampleRate: 16000, deviceId: { exact: "usb-mic" } } },
    });
    const [context] = browser.contexts;
    expect(context!.sampleRate).toBe(16000);
    expect(context!.audioWorklet.addModule).toHaveBeenCalledWith("/pcm-worklet.js");
    const [node] = browser.nodes;
    expect(node!.name).toBe("my-processor");
    expect(node!.options).toEqual({ numberOfInputs: 1, numberOfOutputs: 1, channelCount: 1 });
    expect(log.events).toEqual(["start"]);

    node!.post(new Int8Array(6400));
    expect(log.events).toEqual(["start", 6400]);

    await capture.stop();
    expect(context!.closed).toBe(true);
    expect(node!.disconnected).toBe(true);
    expect(browser.streams[0]!.tracks[0]!.stopped).toBe(true);
    node!.post(new Int8Array(6400));
    expect(log.events).toEqual(["start", 6400, "stop"]);
  });

  it("screen-share capture asks for video too", async () => {
    const capture = new AudioCapture();
    capture.start();
    await settle();
    expect(browser.requests[0]).toEqual({
      method: "getDisplayMedia",
      constraints: { video: true, audio: { sampleRate: 16000 } },
    });
    await capture.stop();
  });

  it("a refusal is reported as is and there is no start", async () => {
    browser.refuse = new DOMException("Permission denied", "NotAllowedError");
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start("user_media");
    await settle();
    expect(log.events).toEqual(["error"]);
    expect((log.errors[0] as DOMException).name).toBe("NotAllowedError");
    expect(browser.contexts).toHaveLength(0);
  });

  it("a missing media API gives the explanatory text", async () => {
    Object.defineProperty(navigator, "mediaDevices", { configurable: true, value: {} });
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start("display_media");
    await settle();
    expect((log.errors[0] as Error).message).toBe(
      "navigator.mediaDevices.getDisplayMedia 不可用。请确保应用有访问媒体设备的权限。",
    );
  });

  it("an ended track stops the capture", async () => {
    const capture = new AudioCapture();
    const log = record(capture);
    capture.start("user_media");
    await settle();
    browser.streams[0]!.tracks[0]!.dispatchEvent(new Event("ended"));
    await settle();
    expect(log.events).toEqual(["start", "stop"]);
    expect(browser.contexts[0]!.closed).toBe(true);
  });

  it("a stop during the worklet load closes the new context and never starts", async () => {
    let releaseLoad!: () => void;
    const capture = new AudioCapture();
    const log = record(capture);
    vi.stubGlobal(
      "AudioContext",
      class extends FakeAudioContext {
        constructor(options?: { sampleRate?: number }) {
          super(options);
          this.audioWorklet.addModule = vi.fn(() => new Promise<undefined>((resolve) => (releaseLoad = () => resolve(undefined))));
        }
      },
    );
    capture.start("user_media");
    await settle();
    await capture.stop();
    releaseLoad();
    await settle();
    expect(log.events).toEqual(["stop"]);
    expect(browser.contexts[0]!.closed).toBe(true);
    expect(browser.nodes).toHaveLength(0);
  });
});
