import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeWebSocket } from "../fakeWebSocket";
import { SpeechTranscriber, type FinalSentence, type PartialSentence } from "../speechTranscriber";
import { SpeechSocket } from "../speechSocket";
import { handOver, HANDOVER_TASK_ID, TEST_ELEVENLABS_BASE_URL } from "./directHarness";
import { createDirectSpeechOpener } from "./index";
import { DEFAULT_ELEVENLABS_BASE_URL, elevenLabsRealtimeUrl, resolveElevenLabsBaseUrl } from "./elevenLabsUrl";

beforeEach(() => {
  vi.useFakeTimers();
  FakeWebSocket.reset();
});
afterEach(() => {
  vi.useRealTimers();
});

const DIRECT = { provider: "elevenlabs", token: "tok-1", language: "zh-CN", context: "We talked about Kafka." };

function query(url: string): URLSearchParams {
  return new URL(url).searchParams;
}

/** A hand-over whose provider session is running. */
function running(direct: Record<string, unknown> = DIRECT) {
  const link = handOver(direct);
  const provider = link.provider();
  provider.open();
  provider.receive({ message_type: "session_started", session_id: "s1" });
  return { ...link, provider };
}

const pcm = (...bytes: number[]) => new Uint8Array(bytes);

describe("ElevenLabs address", () => {
  it.each([
    ["zh-CN", "zh", "en"],
    ["en-US", "en", "zh"],
    ["ja-JP", "ja", null],
    ["ko", "ko", null],
    [undefined, null, null],
  ])("language %s gives language_code %s and secondary_languages %s", (language, code, secondary) => {
    const params = query(elevenLabsRealtimeUrl("wss://x.test", { token: "t", language }));
    expect(params.get("language_code")).toBe(code);
    expect(params.get("secondary_languages")).toBe(secondary);
  });

  it("carries the fixed model settings, and the token and key terms as data, not as query syntax", () => {
    const token = "a&b=c+d e/?#";
    const url = elevenLabsRealtimeUrl("wss://x.test/prefix", { token, keyterms: ["C++", "k8s & helm", "", 7, "50%"] });
    expect(url.startsWith("wss://x.test/prefix/v1/speech-to-text/realtime?")).toBe(true);
    const params = query(url);
    expect(Object.fromEntries([...params].filter(([key]) => key !== "keyterms"))).toEqual({
      model_id: "scribe_v2_realtime",
      token,
      audio_format: "pcm_16000",
      commit_strategy: "vad",
      vad_silence_threshold_secs: "1",
    });
    expect(params.getAll("keyterms")).toEqual(["C++", "k8s & helm", "50%"]);
  });

  it.each([
    ["a production build ignores the setting", { VITE_ELEVENLABS_BASE_URL: "ws://127.0.0.1:8002/fake" }, false, DEFAULT_ELEVENLABS_BASE_URL],
    ["a test build uses it", { VITE_ELEVENLABS_BASE_URL: "ws://127.0.0.1:8002/fake/" }, true, "ws://127.0.0.1:8002/fake"],
    ["only socket addresses are taken", { VITE_ELEVENLABS_BASE_URL: "https://evil.test" }, true, DEFAULT_ELEVENLABS_BASE_URL],
    ["no setting keeps the provider", {}, true, DEFAULT_ELEVENLABS_BASE_URL],
  ])("%s", (_name, env, allowOverride, expected) => {
    expect(resolveElevenLabsBaseUrl(env, allowOverride)).toBe(expected);
  });
});

describe("ElevenLabs link", () => {
  it("runs a task: start, paced audio frames with the context once, interim and final sentences, keep-alives only on the service socket", () => {
    const { socket, service, provider, received, sentences } = running();
    expect(provider.url).toBe(elevenLabsRealtimeUrl(TEST_ELEVENLABS_BASE_URL, DIRECT));
    expect(received[0]).toEqual({
      header: { event: "task-started", task_id: HANDOVER_TASK_ID, audio_stream_mode: "continuous" },
      payload: {},
    });

    socket.send(pcm(1, 2, 3, 4));
    socket.send(new Int16Array([0x0201]).subarray(0));
    socket.send(JSON.stringify({ header: { action: "run-task" } })); // a stray command goes nowhere
    expect(provider.frames()).toEqual([
      { message_type: "input_audio_chunk", audio_base_64: "AQIDBA==", sample_rate: 16000, previous_text: "We talked about Kafka." },
      { message_type: "input_audio_chunk", audio_base_64: "AQI=", sample_rate: 16000 },
    ]);

    provider.receive({ message_type: "partial_transcript", text: "你好" });
    provider.receive({ message_type: "partial_transcript", text: "" });
    provider.receive({ message_type: "committed_transcript", text: "你好世界" });
    provider.receive({ message_type: "committed_transcript", text: "" });
    provider.receive({ message_type: "partial_transcript", text: "next" });
    provider.receive({ message_type: "something_new" });
    expect(sentences()).toEqual([
      { text: "你好", index: 0, begin_time: 0, end_time: null, sentence_end: false },
      { text: "你好世界", index: 0, begin_time: 0, end_time: 0, sentence_end: true },
      // the empty committed transcript still used index 1
      { text: "next", index: 2, begin_time: 0, end_time: null, sentence_end: false },
    ]);

    expect(service.sent).toEqual([]);
    vi.advanceTimersByTime(45_000);
    expect(service.frames()).toEqual([{ header: { action: "keepalive" } }, { header: { action: "keepalive" } }, { header: { action: "keepalive" } }]);
    expect(socket.finalResultTimeoutMs).toBe(10_000);
  });

  it("finishing commits the pending audio and ends the task with the committed transcript", async () => {
    const { socket, service, provider, events, finish } = running();
    socket.send(pcm(1, 2));
    finish();
    socket.send(pcm(3, 4)); // audio during a finish is dropped
    expect(provider.frames().slice(1)).toEqual([{ message_type: "input_audio_chunk", audio_base_64: "", sample_rate: 16000, commit: true }]);
    vi.advanceTimersByTime(7_000);
    provider.receive({ message_type: "committed_transcript", text: "last words" });
    expect(events()).toEqual(["task-started", "result-generated", "task-finished"]);
    await vi.runAllTimersAsync();
    expect(service.readyState).toBe(3);
    expect(provider.closeCalls).toBe(1);
    expect(service.sent).toEqual([]);
  });

  it("a finish with nothing sent since the last committed transcript ends at once, without a commit", () => {
    const { socket, provider, events, finish } = running();
    socket.send(pcm(1, 2));
    provider.receive({ message_type: "committed_transcript", text: "done" });
    finish();
    expect(events().at(-1)).toBe("task-finished");
    expect(provider.frames()).toHaveLength(1);
  });

  it("a commit with no answer times out after 8 s", () => {
    const { socket, failures, finish } = running();
    socket.send(pcm(1, 2));
    finish();
    vi.advanceTimersByTime(7_999);
    expect(failures()).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(failures()).toEqual(["Speech final transcript timed out"]);
  });

  type Scenario = (link: ReturnType<typeof running>) => void;
  it.each<[string, Scenario, string]>([
    ["quota_exceeded", ({ provider }) => provider.receive({ message_type: "quota_exceeded" }), "Speech provider rejected the session"],
    ["auth_error", ({ provider }) => provider.receive({ message_type: "auth_error", error: "bad token" }), "Speech provider rejected the session"],
    ["another *_error type", ({ provider }) => provider.receive({ message_type: "chunk_size_error" }), "Speech provider rejected the session"],
    ["a frame with error", ({ provider }) => provider.receive({ message_type: "partial_transcript", text: "x", error: "boom" }), "Speech provider rejected the session"],
    ["a frame that is not JSON", ({ provider }) => provider.receive("<html>"), "Invalid speech transcript"],
    ["a JSON frame that is not an object", ({ provider }) => provider.receive("[1]"), "Invalid speech transcript"],
    ["a provider socket error", ({ provider }) => provider.fail(), "Speech provider connection failed"],
    ["a provider socket closing", ({ provider }) => provider.serverClose(1000), "Speech provider disconnected"],
    ["audio as a Blob", ({ socket }) => socket.send(new Blob([pcm(1, 2)])), "Unsupported audio format"],
    [
      "more than 1 MiB waiting in the provider socket",
      ({ socket, provider }) => {
        provider.bufferedAmount = 1_048_577;
        socket.send(pcm(1, 2));
      },
      "Speech connection cannot keep up with audio",
    ],
    [
      "a token refresh, which only Azure takes",
      ({ service }) => service.receive({ header: { event: "speech-token-refreshed" }, direct: { provider: "azure", token: "t2", region: "westus2" } }),
      "Invalid speech token refresh",
    ],
  ])("%s fails the task and closes everything", async (_name, scenario, text) => {
    const link = running();
    scenario(link);
    expect(link.failures()).toEqual([text]);
    await vi.runAllTimersAsync();
    expect(link.service.readyState).toBe(3);
    expect(link.provider.readyState).toBe(3);
    vi.advanceTimersByTime(60_000);
    expect(link.service.sent).toEqual([]); // no keep-alive outlives the failure
    expect(link.received).toHaveLength(2); // task-started, task-failed
  });

  it("a provider that does not start its session within 15 s fails the task", () => {
    const { provider, failures } = handOver(DIRECT);
    provider().open();
    vi.advanceTimersByTime(14_999);
    expect(failures()).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(failures()).toEqual(["Speech provider timed out"]);
  });

  it("audio is dropped until the provider socket is open", () => {
    const { socket, provider } = handOver(DIRECT);
    socket.send(pcm(1, 2));
    expect(provider().sent).toEqual([]);
  });
});

describe("transcriber over ElevenLabs", () => {
  it("reads the provider's results as sentences and finishes gracefully", async () => {
    const socketOptions = {
      createSocket: (url: string) => new FakeWebSocket(url),
      openDirectLink: createDirectSpeechOpener({ createSocket: (url) => new FakeWebSocket(url), elevenLabsBaseUrl: TEST_ELEVENLABS_BASE_URL }),
    };
    const transcriber = new SpeechTranscriber({ languageCode: "en-US" }, { createSocket: (url) => new SpeechSocket(url, socketOptions) });
    const partials: PartialSentence[] = [];
    const finals: FinalSentence[] = [];
    const errors: unknown[] = [];
    transcriber.emitter.on("onSentence", (s) => partials.push(s));
    transcriber.emitter.on("onSentenceEnd", (s) => finals.push(s));
    transcriber.emitter.on("onError", (e) => errors.push(e));

    transcriber.sendAudio(pcm(1, 2));
    const service = FakeWebSocket.created[0]!;
    service.open();
    expect(service.actions()).toEqual(["run-task"]);
    service.receive({ header: { event: "direct-speech", task_id: "svc-task" }, direct: { token: "t", language: "en-US" } });
    const provider = FakeWebSocket.created[1]!;
    provider.open();
    provider.receive({ message_type: "session_started" });
    // the chunk queued before the start went to the provider, not to the service
    expect(provider.frames().map((f) => f.audio_base_64)).toEqual(["AQI="]);
    provider.receive({ message_type: "partial_transcript", text: "Tell me" });
    provider.receive({ message_type: "committed_transcript", text: "Tell me about it." });

    const finished = transcriber.finishSession();
    expect(finished).toBeInstanceOf(Promise);
    provider.receive({ message_type: "committed_transcript", text: "" });
    await finished;
    expect(partials.map((s) => s.content)).toEqual(["Tell me"]);
    expect(finals.map((s) => s.content)).toEqual(["Tell me about it."]);
    expect(finals[0]!.id).toBe(partials[0]!.id);
    expect(errors).toEqual([]);
    expect(service.actions()).toEqual(["run-task"]);
  });
});
