import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AzureSpeechTransport, type AzureSpeechCallbacks } from "./azureSpeechTransport";
import type { ProviderSentence } from "./directLink";
import { CANCELLATION_REASON, createFakeAzureSdk, RESULT_REASON } from "./fakeAzureSdk";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const DIRECT = { provider: "azure", token: "az-1", region: "japaneast", language: "ja-JP" };

function build(direct: Record<string, unknown> = DIRECT, sdkOptions: { startError?: string } = {}) {
  const fake = createFakeAzureSdk({ clock: () => Date.now(), ...sdkOptions });
  const calls = { started: 0, stopped: 0, sentences: [] as ProviderSentence[], failed: [] as string[] };
  const callbacks: AzureSpeechCallbacks = {
    started: () => calls.started++,
    sentence: (sentence) => calls.sentences.push(sentence),
    stopped: () => calls.stopped++,
    failed: (text) => calls.failed.push(text),
  };
  const transport = new AzureSpeechTransport(direct, callbacks, fake.sdk, { now: () => Date.now() });
  const recognizer = fake.last();
  return { transport, recognizer, stream: recognizer.audio.stream, calls, fake };
}

const seconds = (s: number) => new Uint8Array(s * 32_000);

describe("AzureSpeechTransport set-up", () => {
  it("configures the SDK from the hand-over", () => {
    const { recognizer, fake } = build({ ...DIRECT, segmentation_silence_ms: 1200, phrases: ["Kubernetes", "", 3, "gRPC"], phrase_weight: 1.5 });
    expect(recognizer.config).toMatchObject({ token: "az-1", region: "japaneast", speechRecognitionLanguage: "ja-JP", segmentationSilence: "1200" });
    expect(fake.formats).toEqual([[16000, 16, 1]]);
    expect(recognizer.phrases).toEqual(["Kubernetes", "gRPC"]);
    expect(recognizer.phraseWeight).toBe(1.5);
  });

  it("defaults the silence to 800 ms and the phrase weight to 1", () => {
    const { recognizer } = build();
    expect(recognizer.config.segmentationSilence).toBe("800");
    expect(recognizer.phraseWeight).toBe(1);
  });

  it.each([
    ["no token", { region: "westus2" }],
    ["an empty token", { token: "", region: "westus2" }],
    ["a region outside the six", { token: "t", region: "eastus" }],
    ["a region that would change the host", { token: "t", region: "westus2.evil.test#" }],
  ])("%s is refused", (_name, direct) => {
    expect(() => build(direct)).toThrow("Invalid Azure speech authorization");
  });

  it("a recognizer that cannot start reports it", async () => {
    const { calls } = build(DIRECT, { startError: "WebSocket 1006" });
    await vi.runAllTimersAsync();
    expect(calls.failed).toEqual(["Azure speech could not start"]);
  });
});

describe("AzureSpeechTransport events", () => {
  it("reports interim and final results in milliseconds, each final once", () => {
    const { recognizer, calls } = build();
    recognizer.fireSessionStarted();
    recognizer.fireRecognizing("こんにちは", 1500);
    recognizer.fireRecognizing("", 1600);
    recognizer.fireRecognized("こんにちは。", 1500, 900, "r1");
    recognizer.fireRecognized("こんにちは。", 1500, 900, "r1");
    recognizer.fireRecognized("", 3000, 100, "r2");
    recognizer.fireRecognized("noise", 3000, 100, "r3", RESULT_REASON.NoMatch);
    expect(calls.started).toBe(1);
    expect(calls.sentences).toEqual([
      { text: "こんにちは", begin_time: 1500, end_time: null, sentence_end: false },
      { text: "こんにちは。", begin_time: 1500, end_time: 2400, sentence_end: true },
    ]);
  });

  it("remembers the last 256 finals only", () => {
    const { recognizer, calls } = build();
    for (let i = 0; i < 257; i++) recognizer.fireRecognized(`s${i}`, i, 1, `r${i}`);
    recognizer.fireRecognized("s256", 256, 1, "r256"); // still remembered
    recognizer.fireRecognized("s0", 0, 1, "r0"); // forgotten, so reported again
    expect(calls.sentences.map((s) => s.text).slice(-2)).toEqual(["s256", "s0"]);
    expect(calls.sentences).toHaveLength(258);
  });

  it("an error cancellation fails; the end of the stream does not", () => {
    const { recognizer, calls } = build();
    recognizer.fireCanceled(CANCELLATION_REASON.EndOfStream);
    expect(calls.failed).toEqual([]);
    recognizer.fireCanceled(CANCELLATION_REASON.Error);
    expect(calls.failed).toEqual(["Azure speech connection failed or account quota was reached"]);
  });

  it("reports nothing after close", () => {
    const { transport, recognizer, stream, calls } = build();
    transport.send(seconds(3));
    transport.close();
    expect(recognizer.closed).toBe(true);
    expect(stream.closed).toBe(true);
    recognizer.fireSessionStarted();
    recognizer.fireRecognizing("late", 0);
    recognizer.fireRecognized("late", 0, 10);
    recognizer.fireSessionStopped();
    recognizer.fireCanceled(CANCELLATION_REASON.Error);
    vi.advanceTimersByTime(5_000);
    expect(calls).toEqual({ started: 0, stopped: 0, sentences: [], failed: [] });
    expect(stream.written).toBe(64_000); // the queue was dropped
  });

  it("a session start during a finish is not reported", () => {
    const { transport, recognizer, calls } = build();
    transport.finish();
    recognizer.fireSessionStarted();
    expect(calls.started).toBe(0);
  });
});

describe("AzureSpeechTransport pacing", () => {
  it("writes a 2 s burst at once, then no faster than real time in 20 ms steps", () => {
    const { transport, stream } = build();
    const start = Date.now();
    transport.send(seconds(5));
    expect(stream.written).toBe(64_000);
    vi.advanceTimersByTime(20);
    expect(stream.written).toBe(64_000 + 640);
    vi.advanceTimersByTime(980);
    expect(stream.written).toBe(96_000);
    vi.advanceTimersByTime(2_000);
    expect(stream.written).toBe(160_000);
    expect(stream.writes.at(-1)!.at - start).toBe(3_000);
    vi.advanceTimersByTime(10_000);
    expect(stream.written).toBe(160_000); // nothing more to write
    expect(stream.closed).toBe(false); // the input stays open until a finish
  });

  it("lets the allowance grow back while idle, up to the 2 s burst", () => {
    const { transport, stream } = build();
    transport.send(seconds(2));
    vi.advanceTimersByTime(500);
    transport.send(seconds(1));
    expect(stream.written).toBe(64_000 + 16_000);
    vi.advanceTimersByTime(60_000);
    const before = stream.written;
    transport.send(seconds(3));
    expect(stream.written - before).toBe(64_000);
  });

  it("writes whole samples only, carrying a fractional allowance over", () => {
    let now = 0;
    const fake = createFakeAzureSdk({ clock: () => now });
    const noop = () => undefined;
    const transport = new AzureSpeechTransport(DIRECT, { started: noop, sentence: noop, stopped: noop, failed: noop }, fake.sdk, { now: () => now });
    const stream = fake.last().audio.stream;
    transport.send(seconds(2)); // the burst
    transport.send(new Uint8Array(100));
    for (let step = 0; step < 10; step++) {
      now += 0.1; // 3.2 bytes of allowance each time
      vi.advanceTimersByTime(20);
    }
    const sizes = stream.writes.slice(1).map((write) => write.bytes);
    expect(sizes.every((size) => size === 2 || size === 4)).toBe(true);
    // 1 ms of allowance in all is 32 bytes; less than one sample of it may still be held back
    const total = sizes.reduce((sum, size) => sum + size, 0);
    expect(total).toBeGreaterThanOrEqual(30);
    expect(total).toBeLessThanOrEqual(32);
  });

  it.each([
    ["an odd number of bytes", () => new Uint8Array(6_401), "Speech audio must be 16-bit PCM"],
    ["more than 16 s waiting", () => seconds(17), "Speech connection cannot keep up with audio"],
  ])("refuses %s", (_name, chunk, text) => {
    const { transport } = build();
    expect(() => transport.send(chunk())).toThrow(text);
  });

  it("fills the queue up to exactly 16 s beyond what was written", () => {
    const { transport } = build();
    transport.send(seconds(2)); // written at once
    transport.send(seconds(16));
    expect(() => transport.send(new Uint8Array(2))).toThrow("Speech connection cannot keep up with audio");
  });

  it("ignores empty chunks and audio after a finish", () => {
    const { transport, stream } = build();
    transport.send(new Uint8Array(0));
    transport.finish();
    transport.send(seconds(1));
    expect(stream.writes).toEqual([]);
  });

  it("a finish answers the queued milliseconds and closes the input once the last byte is written", () => {
    const { transport, stream } = build();
    transport.send(seconds(4)); // 64,000 written, 64,000 queued
    expect(transport.finish()).toBe(2_000);
    expect(transport.finish()).toBe(0);
    vi.advanceTimersByTime(1_980);
    expect(stream.closed).toBe(false);
    vi.advanceTimersByTime(20);
    expect(stream.written).toBe(128_000);
    expect(stream.closed).toBe(true);
  });

  it("a finish with an empty queue closes the input at once; a closed transport answers 0", () => {
    const first = build();
    expect(first.transport.finish()).toBe(0);
    expect(first.stream.closed).toBe(true);
    const second = build();
    second.transport.send(seconds(4));
    second.transport.close();
    expect(second.transport.finish()).toBe(0);
  });

  it("a write failing on a later step reports the audio could not be sent", () => {
    const { transport, stream, calls } = build();
    transport.send(seconds(3));
    stream.write = () => {
      throw new Error("socket gone");
    };
    vi.advanceTimersByTime(20);
    expect(calls.failed).toEqual(["Speech audio could not be sent"]);
  });
});

describe("AzureSpeechTransport token", () => {
  it("puts a renewed token on the recognizer and refuses an empty one", () => {
    const { transport, recognizer } = build();
    transport.renew("az-2");
    expect(recognizer.authorizationToken).toBe("az-2");
    expect(() => transport.renew("")).toThrow("Invalid speech token refresh");
  });
});
