import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeWebSocket } from "./fakeWebSocket";
import { SpeechSocket } from "./speechSocket";
import { SpeechReconnectExhaustedError, SpeechTranscriber, type SpeechTranscriberOptions } from "./speechTranscriber";

beforeEach(() => {
  vi.useFakeTimers();
  FakeWebSocket.reset();
});
afterEach(() => {
  vi.useRealTimers();
});

function setup(options: SpeechTranscriberOptions = { languageCode: "en-US", languageName: "英文", recordId: 7 }) {
  const transcriber = new SpeechTranscriber(options, {
    createSocket: (url) => new SpeechSocket(url, { createSocket: (u) => new FakeWebSocket(u), timeZone: "UTC" }),
  });
  const events: unknown[][] = [];
  transcriber.emitter.on("*", (type, value) => events.push([type, value]));
  const errors = () =>
    events.filter(([type]) => type === "onError").map(([, error]) => (error as Error).message);
  return { transcriber, events, errors };
}

const chunk = (tag: number) => new Int8Array([tag, 0, 0, 0]);

function started(wire: FakeWebSocket, mode = "continuous") {
  wire.open();
  wire.receive({ header: { event: "task-started", audio_stream_mode: mode } });
}

function result(wire: FakeWebSocket, sentence: Record<string, unknown>) {
  wire.receive({ header: { event: "result-generated" }, payload: { output: { sentence } } });
}

describe("connecting and the audio queue", () => {
  it("sends run-task on open and holds audio until task-started, then in order", () => {
    const { transcriber } = setup({ languageCode: "zh-CN", languageName: "中文", recordId: 3, position: "QA", interviewEndpointing: true });
    transcriber.sendAudio(chunk(1));
    transcriber.sendAudio(chunk(2));
    const wire = FakeWebSocket.last();
    expect(FakeWebSocket.created).toHaveLength(1);
    expect(Object.fromEntries(new URL(wire.url).searchParams)).toMatchObject({
      language_code: "zh-CN",
      language: "中文",
      record_id: "3",
      position: "QA",
    });
    wire.open();
    transcriber.sendAudio(chunk(3));
    const [runTask] = wire.frames();
    expect(runTask!.header).toEqual({ action: "run-task", task_id: expect.stringMatching(/^[0-9a-f]{32}$/), streaming: "duplex" });
    expect(Object.keys(runTask!.payload.parameters)).toEqual([
      "format",
      "sample_rate",
      "disfluency_removal_enabled",
      "punctuation_prediction_enabled",
      "semantic_punctuation_enabled",
      "max_sentence_silence",
      "interview_endpointing",
      "azure_region",
      "direct_speech_protocol",
    ]);
    expect(runTask!.payload).toMatchObject({ task_group: "audio", task: "asr", function: "recognition", language_code: "zh-CN", input: {} });
    expect(wire.audio()).toEqual([]);

    wire.receive({ header: { event: "task-started" } });
    transcriber.sendAudio(chunk(4));
    expect(wire.audio()).toEqual([1, 2, 3, 4]);
  });

  it("interview_endpointing is sent only when asked for with exactly true", () => {
    const { transcriber } = setup({ languageCode: "en-US", interviewEndpointing: "yes" as unknown as boolean });
    transcriber.preconnect();
    FakeWebSocket.last().open();
    expect(FakeWebSocket.last().frames()[0]!.payload.parameters).not.toHaveProperty("interview_endpointing");
  });
});

describe("sentences", () => {
  type Row = [string, Record<string, unknown>[], unknown[][]];
  const rows: Row[] = [
    ["index gives the id", [{ text: "hi", index: 3, end_time: null }], [["onSentence", { id: "P_3", content: "hi", prefetch: undefined }]]],
    [
      "finals without index count locally",
      [
        { text: "a", sentence_end: true },
        { text: "b", sentence_end: true },
        { text: "c" },
      ],
      [
        ["onSentenceEnd", { id: "P_0", content: "a" }],
        ["onSentenceEnd", { id: "P_1", content: "b" }],
        ["onSentence", { id: "P_2", content: "c", prefetch: undefined }],
      ],
    ],
    ["end_time 0 is final", [{ text: "x", end_time: 0, sentence_end: false }], [["onSentenceEnd", { id: "P_0", content: "x" }]]],
    ["end_time null is partial", [{ text: "x", end_time: null, sentence_end: false, prefetch: true }], [["onSentence", { id: "P_0", content: "x", prefetch: true }]]],
    ["a final with an index does not move the local counter", [{ text: "x", index: 9, sentence_end: true }, { sentence_end: true }], [
      ["onSentenceEnd", { id: "P_9", content: "x" }],
      ["onSentenceEnd", { id: "P_0", content: "" }],
    ]],
    ["heartbeats are silent", [{ text: "", heartbeat: true, sentence_end: true }], []],
  ];

  it.each(rows)("%s", (_name, sentences, expected) => {
    const { transcriber, events } = setup();
    transcriber.preconnect();
    const wire = FakeWebSocket.last();
    started(wire);
    for (const sentence of sentences) result(wire, sentence);
    wire.receive({ header: { event: "result-generated" }, payload: {} });
    const prefix = (events.find(([type]) => type === "onSentence" || type === "onSentenceEnd")?.[1] as { id: string } | undefined)?.id.split("_")[0];
    const normalised = events.map(([type, value]) => [type, { ...(value as object), id: (value as { id: string }).id.replace(prefix!, "P") }]);
    expect(normalised).toEqual(expected);
  });

  it("each started task takes a new prefix, so reconnected ids never collide", async () => {
    const { transcriber, events } = setup();
    transcriber.preconnect();
    started(FakeWebSocket.last());
    result(FakeWebSocket.last(), { text: "one", sentence_end: true });
    FakeWebSocket.last().serverClose();
    await vi.advanceTimersByTimeAsync(1_000);
    started(FakeWebSocket.last());
    result(FakeWebSocket.last(), { text: "two", sentence_end: true });
    const ids = events.filter(([type]) => type === "onSentenceEnd").map(([, v]) => (v as { id: string }).id);
    expect(ids).toHaveLength(2);
    expect(ids[0]).toMatch(/^[0-9a-f]{32}_0$/);
    expect(ids[1]).toMatch(/^[0-9a-f]{32}_0$/);
    expect(ids[0]).not.toBe(ids[1]);
  });

  it("a top-level error frame is reported", () => {
    const { transcriber, errors } = setup();
    transcriber.preconnect();
    started(FakeWebSocket.last());
    FakeWebSocket.last().receive({ error: "bad audio" });
    expect(errors()).toEqual(["bad audio"]);
  });
});

describe("failures and reconnects", () => {
  it("retries after 1, 2, 4, 8, 16 s, then stops trying and says so once", async () => {
    const { transcriber, errors } = setup();
    transcriber.preconnect();
    const opened: number[] = [];
    let last = FakeWebSocket.created.length;
    const start = Date.now();
    FakeWebSocket.last().fail();
    for (let second = 1; second <= 120; second++) {
      await vi.advanceTimersByTimeAsync(1_000);
      if (FakeWebSocket.created.length !== last) {
        last = FakeWebSocket.created.length;
        opened.push((Date.now() - start) / 1000);
        FakeWebSocket.last().fail();
      }
    }
    expect(opened).toEqual([1, 3, 7, 15, 31]);
    const messages = errors();
    expect(messages.filter((m) => m === "Failed to connect to the speech recognition service")).toHaveLength(6);
    expect(messages.at(-1)).toBe("Speech recognition stopped after 5 failed reconnect attempts");
    expect(messages.filter((m) => m.startsWith("Speech recognition stopped"))).toHaveLength(1);

    // Audio is dropped while blocked; preconnect starts afresh.
    transcriber.sendAudio(chunk(1));
    expect(FakeWebSocket.created).toHaveLength(6);
    transcriber.preconnect();
    expect(FakeWebSocket.created).toHaveLength(7);
  });

  it("the exhaustion error carries a translation key and the attempt count", async () => {
    const { transcriber, events } = setup();
    transcriber.preconnect();
    FakeWebSocket.last().fail();
    for (let i = 0; i < 5; i++) {
      await vi.advanceTimersByTimeAsync(30_000);
      FakeWebSocket.last().fail();
    }
    const error = events.filter(([type]) => type === "onError").at(-1)![1];
    expect(error).toBeInstanceOf(SpeechReconnectExhaustedError);
    expect(error).toMatchObject({ i18nKey: "error.client.speechReconnectExhausted", attempts: 5 });
  });

  it("a connection error carries the translation key of the service failure", () => {
    const { transcriber, events } = setup();
    transcriber.preconnect();
    FakeWebSocket.last().fail();
    expect(events.find(([type]) => type === "onError")![1]).toMatchObject({ i18nKey: "error.client.speechServiceFailed" });
  });

  it.each([
    [{ header: { event: "task-failed", error_message: "quota used up" } }, "quota used up"],
    [{ header: { event: "task-failed" }, error_message: "top level" }, "top level"],
    [{ header: { event: "task-failed" } }, "ASR任务失败"],
  ])("task-failed %j reports %s, drops the queue and reconnects after 1 s", async (frame, message) => {
    const { transcriber, errors } = setup();
    transcriber.sendAudio(chunk(1));
    const first = FakeWebSocket.last();
    first.open();
    first.receive(frame);
    expect(errors()).toEqual([message]);
    transcriber.sendAudio(chunk(2)); // blocked: dropped
    await vi.advanceTimersByTimeAsync(1_000);
    const second = FakeWebSocket.last();
    expect(second).not.toBe(first);
    started(second);
    expect(second.audio()).toEqual([]);
  });

  it("a socket closed by the far side reports onStop and reconnects; a replaced socket's late callbacks are ignored", async () => {
    const { transcriber, events } = setup();
    transcriber.preconnect();
    const first = FakeWebSocket.last();
    started(first);
    first.serverClose();
    expect(events.map(([type]) => type)).toEqual(["onStop"]);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(FakeWebSocket.created).toHaveLength(2);
    result(first, { text: "late", sentence_end: true });
    expect(events).toHaveLength(1);
  });

  it("stopSession sends finish-task, closes, does not reconnect and resets the count", async () => {
    const { transcriber, events } = setup();
    transcriber.sendAudio(chunk(1));
    const wire = FakeWebSocket.last();
    started(wire, "batch");
    transcriber.stopSession();
    expect(wire.actions()).toEqual(["run-task", "finish-task"]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(FakeWebSocket.created).toHaveLength(1);
    expect(events.map(([type]) => type)).toEqual(["onStop"]);
  });
});

describe("finishing", () => {
  async function finishing(mode = "continuous") {
    const h = setup();
    h.transcriber.sendAudio(chunk(1));
    const wire = FakeWebSocket.last();
    started(wire, mode);
    const promise = h.transcriber.finishSession();
    return { ...h, wire, promise };
  }

  type Outcome = [string, (wire: FakeWebSocket) => void | Promise<void>, string[]];
  const outcomes: Outcome[] = [
    ["task-finished", (wire) => wire.receive({ header: { event: "task-finished" } }), []],
    ["task-failed with a message", (wire) => wire.receive({ header: { event: "task-failed", error_message: "stop refused" } }), ["stop refused"]],
    ["task-failed without one", (wire) => wire.receive({ header: { event: "task-failed" } }), ["NLS stop failed"]],
    ["close", (wire) => wire.serverClose(), ["Speech connection closed before final result"]],
    ["connection error", (wire) => wire.fail(), ["Speech connection failed while finishing"]],
    ["time limit", async () => void (await vi.advanceTimersByTimeAsync(10_000)), ["Speech final result timed out"]],
  ];

  it.each(outcomes)("settles on %s", async (_name, trigger, expectedErrors) => {
    const { wire, promise, errors, events } = await finishing();
    expect(promise).toBeInstanceOf(Promise);
    expect(wire.actions()).toEqual(["run-task", "finish-task"]);
    let settled = false;
    void promise!.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(9_999);
    expect(settled).toBe(false);
    await trigger(wire);
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(true);
    expect(errors()).toEqual(expectedErrors);
    expect(events.filter(([type]) => type === "onStop")).toHaveLength(1);
    expect(wire.actions()).toEqual(["run-task", "finish-task"]);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(FakeWebSocket.created).toHaveLength(1);
  });

  it("results still arrive while finishing; audio is dropped; a second call returns the same promise", async () => {
    const { transcriber, wire, promise, events } = await finishing();
    transcriber.sendAudio(chunk(9));
    result(wire, { text: "last words", sentence_end: true });
    expect(transcriber.finishSession()).toBe(promise);
    wire.receive({ header: { event: "task-finished" } });
    await promise;
    expect(wire.audio()).toEqual([1]);
    expect(events.map(([type]) => type)).toEqual(["onSentenceEnd", "onStop"]);
  });

  it("without continuous mode it stops at once, sending finish-task, and returns nothing", async () => {
    const { transcriber } = setup();
    transcriber.preconnect();
    const wire = FakeWebSocket.last();
    started(wire, "batch");
    expect(transcriber.finishSession()).toBeUndefined();
    expect(wire.actions()).toEqual(["run-task", "finish-task"]);
    await vi.runAllTimersAsync();
    expect(wire.readyState).toBe(3);
  });

  it("destroy stops without onStop and silences every listener", () => {
    const { transcriber, events } = setup();
    transcriber.preconnect();
    started(FakeWebSocket.last());
    transcriber.destroy();
    result(FakeWebSocket.last(), { text: "x", sentence_end: true });
    expect(events).toEqual([]);
    transcriber.sendAudio(chunk(1));
    expect(FakeWebSocket.created).toHaveLength(1);
  });
});
