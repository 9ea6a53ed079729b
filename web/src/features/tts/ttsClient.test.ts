import { Blob as NodeBlob } from "node:buffer";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TTSWebSocketClient, type TTSPlayer, type TTSSocket } from "./ttsClient";
import { isTTSInterruptedError } from "./ttsErrors";
import { bytes } from "./fakeMedia";

class FakeSocket implements TTSSocket {
  readyState = 0;
  binaryType: BinaryType = "blob";
  onopen: ((event: Event) => void) | null = null;
  onclose: ((event: CloseEvent) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  onmessage: ((event: MessageEvent) => void) | null = null;
  readonly sent: string[] = [];
  closed = false;

  constructor(readonly url: string) {}

  send(data: string): void {
    if (this.readyState !== 1) throw new Error("not open");
    this.sent.push(data);
  }

  close(): void {
    this.closed = true;
    this.readyState = 3;
  }

  open(): void {
    this.readyState = 1;
    this.onopen?.(new Event("open"));
  }

  event(name: string, extra: Record<string, unknown> = {}): void {
    this.receive(JSON.stringify({ header: { event: name, task_id: "t", ...extra }, payload: {} }));
  }

  receive(data: unknown): void {
    this.onmessage?.(new MessageEvent("message", { data }));
  }

  audio(text: string): void {
    this.receive(bytes(text).buffer);
  }

  frames(): any[] {
    return this.sent.map((text) => JSON.parse(text));
  }

  actions(): string[] {
    return this.frames().map((frame) => frame.header.action);
  }
}

class FakePlayer implements TTSPlayer {
  readonly calls: string[] = [];
  rate = 0;
  constructor(private readonly streams: boolean) {}
  setPlaybackRate(rate: number) {
    this.rate = Math.min(2, Math.max(0.5, rate));
  }
  canStream() {
    return this.streams;
  }
  async playAudio(data: ArrayBuffer | Uint8Array) {
    this.calls.push(`piece ${new TextDecoder().decode(data)}`);
  }
  finalizeStream() {
    this.calls.push("finalize");
  }
  async playCompleteAudio(data: ArrayBuffer | Uint8Array) {
    this.calls.push(`file ${new TextDecoder().decode(data)}`);
  }
  stopAudio() {
    this.calls.push("stop");
  }
}

let sockets: FakeSocket[];
const socket = () => sockets.at(-1)!;
const text = (audio: Uint8Array) => new TextDecoder().decode(audio);

function makeClient(config = {}, player: FakePlayer | null = new FakePlayer(true)) {
  const client = new TTSWebSocketClient("ws://service/tts/stream", config, {
    createSocket: (url) => {
      const created = new FakeSocket(url);
      sockets.push(created);
      return created;
    },
  });
  if (player) client.setAudioPlayer(player);
  return { client, player };
}

async function connected(config = {}, player?: FakePlayer | null) {
  const made = makeClient(config, player === undefined ? new FakePlayer(true) : player);
  const opening = made.client.connect();
  socket().open();
  await opening;
  return made;
}

beforeEach(() => {
  sockets = [];
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("synthesize", () => {
  it.each([
    ["before connecting", false, "Hello", "TTS WebSocket is not connected"],
    ["with blank text", true, "   ", "Text content cannot be empty"],
  ])("rejects %s", async (_case, connect, input, message) => {
    const { client } = connect ? await connected() : makeClient();
    await expect(client.synthesize(input)).rejects.toThrow(message);
    expect(sockets.flatMap((s) => s.sent)).toEqual([]);
  });

  it("runs one task: the text after task-started, the pieces to the player, the joined audio at the end, finalize after the quiet", async () => {
    vi.useFakeTimers();
    const { client, player } = await connected({ speed: 3, voice: "v1" });
    expect(socket().binaryType).toBe("arraybuffer");
    expect(player!.rate).toBe(2);
    const spoken = client.synthesize("Read this aloud");
    const [run] = socket().frames();
    expect(run.header).toEqual({ action: "run-task", task_id: expect.stringMatching(/^task-\d+-[0-9a-z]{1,9}$/), streaming: "duplex" });
    expect(run.payload).toEqual({
      task_group: "audio",
      task: "tts",
      function: "SpeechSynthesizer",
      model: "azure-neural",
      parameters: { text_type: "PlainText", voice: "v1", format: "mp3", sample_rate: 22050, volume: 50, rate: 1, pitch: 1 },
      input: {},
    });

    socket().event("task-started");
    const [, cont, finish] = socket().frames();
    expect([cont.header.action, cont.header.task_id, cont.payload]).toEqual(["continue-task", run.header.task_id, { input: { text: "Read this aloud" } }]);
    expect([finish.header.action, finish.payload]).toEqual(["finish-task", { input: {} }]);

    socket().audio("ab");
    socket().receive(JSON.stringify({ header: { event: "result-generated" }, payload: {} }));
    socket().audio("cd");
    socket().event("task-finished");
    expect(text(await spoken)).toBe("abcd");
    expect(player!.calls).toEqual(["piece ab", "piece cd"]);

    vi.advanceTimersByTime(299);
    expect(player!.calls).not.toContain("finalize");
    vi.advanceTimersByTime(1);
    expect(player!.calls.at(-1)).toBe("finalize");
  });

  it("a piece arriving during the quiet period puts the finalize off", async () => {
    vi.useFakeTimers();
    const { client, player } = await connected();
    const spoken = client.synthesize("Hi");
    socket().event("task-started");
    socket().event("task-finished");
    await spoken;
    vi.advanceTimersByTime(200);
    socket().audio("late");
    vi.advanceTimersByTime(200);
    expect(player!.calls).toEqual(["piece late"]);
    vi.advanceTimersByTime(100);
    expect(player!.calls).toEqual(["piece late", "finalize"]);
  });

  it("a second synthesis interrupts the first, and the handlers come back afterwards", async () => {
    const { client } = await connected();
    const onComplete = vi.fn();
    client.on("onComplete", onComplete);
    const first = client.synthesize("One");
    const second = client.synthesize("Two");
    const error = await first.catch((e: unknown) => e);
    expect(isTTSInterruptedError(error)).toBe(true);
    expect((error as Error).message).toBe("TTS playback interrupted");
    socket().event("task-started");
    socket().event("task-finished");
    await second;
    expect(onComplete).not.toHaveBeenCalled();
    socket().event("task-finished");
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it("times out after 30 s with the catalogue text", async () => {
    vi.useFakeTimers();
    const { client } = await connected();
    const spoken = client.synthesize("Hi");
    spoken.catch(() => undefined);
    vi.advanceTimersByTime(30_000);
    await expect(spoken).rejects.toMatchObject({ message: "Speech synthesis timed out", i18nKey: "error.client.speechSynthesisTimeout" });
  });

  it.each([
    ["error_message", { error_message: "voice quota used up" }, "voice quota used up"],
    ["error_code only", { error_code: "Throttling" }, "Throttling"],
    ["neither", {}, "TTS任务失败"],
  ])("task-failed with %s rejects with its text and closes, leaving buffered audio to play out", async (_case, extra, message) => {
    const { client, player } = await connected();
    const spoken = client.synthesize("Hi");
    socket().event("task-started");
    socket().audio("ab");
    const failed = socket();
    failed.event("task-failed", extra);
    await expect(spoken).rejects.toThrow(message);
    expect(failed.closed).toBe(true);
    expect(client.isConnected).toBe(false);
    expect(player!.calls).toEqual(["piece ab", "finalize"]);
  });
});

describe("streaming text", () => {
  it("text before task-started goes out as one continue-task, a finish asked for early after it; later pieces one each", async () => {
    const { client } = makeClient();
    const starting = client.startStreaming();
    socket().open();
    await starting;
    client.streamChunk("Hello");
    client.streamChunk(" world");
    client.streamChunk("");
    expect(socket().actions()).toEqual(["run-task"]);
    socket().event("task-started");
    client.streamChunk("!");
    client.sendFinishTask();
    expect(socket().frames().slice(1).map((f) => [f.header.action, f.payload.input.text])).toEqual([
      ["continue-task", "Hello world"],
      ["continue-task", "!"],
      ["finish-task", undefined],
    ]);

    const early = await connected();
    await early.client.startStreaming();
    early.client.streamChunk("Short");
    early.client.sendFinishTask();
    socket().event("task-started");
    expect(socket().actions()).toEqual(["run-task", "continue-task", "finish-task"]);
  });

  it("after task-finished the player finalizes the streamed audio", async () => {
    vi.useFakeTimers();
    const { client, player } = await connected();
    await client.startStreaming();
    socket().event("task-started");
    socket().audio("x");
    socket().event("task-finished");
    vi.advanceTimersByTime(300);
    expect(player!.calls).toEqual(["piece x", "finalize"]);
  });
});

describe("incoming audio", () => {
  it("base64 pieces reach a streaming player like binary ones; a damaged one is skipped; done ends the task", async () => {
    const { client, player } = await connected();
    const onAudio = vi.fn();
    client.on("onAudio", onAudio);
    const spoken = client.synthesize("Hi");
    socket().event("task-started");
    socket().receive(JSON.stringify({ audio: btoa("ab") }));
    socket().receive(JSON.stringify({ audio: "%%%" }));
    socket().audio("cd");
    socket().receive(JSON.stringify({ audio: btoa("ef"), done: true }));
    expect(text(await spoken)).toBe("abcdef");
    expect(player!.calls).toEqual(["piece ab", "piece cd", "piece ef"]);
    expect(onAudio).toHaveBeenCalledTimes(3);

    // The task ended with done: the next text starts a task of its own.
    void client.synthesize("Again");
    expect(socket().actions().at(-1)).toBe("run-task");
  });

  it("Blob pieces keep their place before the frames after them", async () => {
    const { client, player } = await connected();
    const spoken = client.synthesize("Hi");
    socket().event("task-started");
    socket().receive(new NodeBlob([bytes("ab")]));
    socket().audio("cd");
    socket().event("task-finished");
    expect(text(await spoken)).toBe("abcd");
    expect(player!.calls).toEqual(["piece ab", "piece cd"]);
  });

  it.each([
    ["task-finished", (s: FakeSocket) => s.event("task-finished")],
    ["done", (s: FakeSocket) => s.receive(JSON.stringify({ done: true }))],
  ])("without streaming, the pieces play as one file at %s", async (_case, end) => {
    const player = new FakePlayer(false);
    const { client } = await connected({}, player);
    const spoken = client.synthesize("Hi");
    socket().event("task-started");
    socket().audio("He");
    socket().receive(JSON.stringify({ audio: btoa("llo") }));
    expect(player.calls).toEqual([]);
    end(socket());
    await spoken;
    expect(player.calls).toEqual(["file Hello"]);
  });

  it("after an interruption the task's late audio is not played; a new task's is", async () => {
    const { client, player } = await connected();
    const onAudio = vi.fn();
    client.on("onAudio", onAudio);
    await client.startStreaming();
    socket().event("task-started");
    socket().audio("a");
    client.interruptCurrentTask();
    expect(socket().actions()).toEqual(["run-task", "finish-task"]);
    socket().audio("late");
    socket().event("task-finished");
    expect(player!.calls).toEqual(["piece a", "stop"]);
    expect(onAudio).toHaveBeenCalledTimes(1);

    await client.startStreaming();
    socket().event("task-started");
    socket().audio("new");
    expect(player!.calls).toEqual(["piece a", "stop", "piece new"]);
  });

  it("a text frame that is not JSON and a header-less error reach onError", async () => {
    const { client } = await connected();
    const onError = vi.fn();
    client.on("onError", onError);
    socket().receive("{oops");
    socket().receive(JSON.stringify({ error: "bad voice" }));
    expect(onError.mock.calls.map(([e]) => e.message)).toEqual(["Failed to parse message", "bad voice"]);
  });
});

describe("connection", () => {
  it("times out when the socket does not open in 15 s", async () => {
    vi.useFakeTimers();
    const { client } = makeClient();
    const opening = client.connect();
    opening.catch(() => undefined);
    vi.advanceTimersByTime(15_000);
    await expect(opening).rejects.toMatchObject({ message: "Connection timed out", i18nKey: "error.client.connectionTimeout" });
    expect(socket().closed).toBe(true);
  });

  it("a connection error is reported and rejects; a run-task that cannot be sent is reported", async () => {
    const { client } = makeClient();
    const onError = vi.fn();
    client.on("onError", onError);
    const opening = client.connect();
    socket().onerror?.(new Event("error"));
    await expect(opening).rejects.toThrow("TTS WebSocket connection failed");
    expect(onError).toHaveBeenCalledTimes(1);

    const other = await connected();
    other.client.on("onError", onError);
    socket().send = () => {
      throw new Error("socket is shutting down");
    };
    await other.client.startStreaming();
    expect(onError.mock.calls.at(-1)![0].message).toBe("Failed to send command: socket is shutting down");
  });

  it("disconnect finishes the running task, closes, stops the player and interrupts a synthesis", async () => {
    const { client, player } = await connected();
    const spoken = client.synthesize("Hi");
    socket().event("task-started");
    client.disconnect();
    await expect(spoken).rejects.toSatisfy(isTTSInterruptedError);
    expect(socket().actions()).toEqual(["run-task", "continue-task", "finish-task", "finish-task"]);
    expect([socket().closed, client.isConnected, client.readyState]).toEqual([true, false, 3]);
    expect(player!.calls).toEqual(["stop"]);
  });
});
