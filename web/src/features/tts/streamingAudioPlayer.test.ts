import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { StreamingAudioPlayer } from "./streamingAudioPlayer";
import { blobText, bytes, fakeEnvironment, type FakeEnvironment } from "./fakeMedia";

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

let env: FakeEnvironment;
let player: StreamingAudioPlayer;

beforeEach(() => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

function streaming() {
  env = fakeEnvironment();
  player = new StreamingAudioPlayer(env);
}

describe("streamed playback through a media source", () => {
  beforeEach(streaming);

  it("queues pieces until the source opens, then appends them in order, one per finished update", async () => {
    await player.playAudio(bytes("a"));
    await player.playAudio(bytes("b"));
    const source = env.sources[0]!;
    const audio = env.audios[0]!;
    expect(audio.src).toBe(env.liveUrls()[0]);
    expect(audio.playCalls).toBe(0);
    expect(player.playing).toBe(true);

    source.open();
    await flush();
    const buffer = source.buffer;
    expect([buffer.type, buffer.mode]).toEqual(["audio/mpeg", "sequence"]);
    expect(buffer.appended).toEqual(["a"]);
    expect(audio.playCalls).toBe(1);

    await player.playAudio(bytes("c"));
    expect(buffer.appended).toEqual(["a"]);
    buffer.finishUpdate();
    buffer.finishUpdate();
    expect(buffer.appended).toEqual(["a", "b", "c"]);
    expect(env.sources).toHaveLength(1);
    expect(audio.playCalls).toBe(1);
  });

  it("ends the stream only once everything queued is appended, and the end of playback resets for the next stream", async () => {
    await player.playAudio(bytes("a"));
    await player.playAudio(bytes("b"));
    const source = env.sources[0]!;
    source.open();
    const done = player.waitForPlaybackToEnd();

    player.finalizeStream();
    expect(source.endOfStreamCalls).toBe(0);
    source.buffer.finishUpdate();
    expect(source.endOfStreamCalls).toBe(0);
    source.buffer.finishUpdate();
    expect(source.endOfStreamCalls).toBe(1);

    env.audios[0]!.emit("ended");
    await expect(done).resolves.toBeUndefined();
    expect(player.playing).toBe(false);
    expect(env.liveUrls()).toEqual([]);

    await player.playAudio(bytes("next"));
    expect(env.sources).toHaveLength(2);
    env.sources[1]!.open();
    await flush();
    expect(env.audios[1]!.playCalls).toBe(1);
    expect(env.sources[1]!.buffer.appended).toEqual(["next"]);
  });

  it("a new stream after the last one ended starts a playback of its own", async () => {
    await player.playAudio(bytes("first"));
    env.sources[0]!.open();
    env.sources[0]!.buffer.finishUpdate();
    player.finalizeStream();
    expect(env.sources[0]!.readyState).toBe("ended");
    const firstPlayback = player.waitForPlaybackToEnd();

    await player.playAudio(bytes("second"));
    await expect(firstPlayback).resolves.toBeUndefined();
    env.sources[1]!.open();
    await flush();
    expect(env.audios[1]!.playCalls).toBe(1);
    expect(player.playing).toBe(true);
  });

  it("a piece refused because the buffer is full goes back to the head of the queue and is appended after the removal", async () => {
    await player.playAudio(bytes("a"));
    const source = env.sources[0]!;
    source.open();
    const buffer = source.buffer;
    const audio = env.audios[0]!;
    await player.playAudio(bytes("b"));
    await player.playAudio(bytes("c"));
    audio.currentTime = 12;
    buffer.bufferedRange = [0, 30];
    buffer.quotaFailures = 1;

    buffer.finishUpdate(); // "a" done; "b" is refused
    expect(buffer.removed).toEqual([[0, 11]]);
    expect(buffer.appended).toEqual(["a"]);
    buffer.finishUpdate(); // removal done
    expect(buffer.appended).toEqual(["a", "b"]);
    buffer.finishUpdate();
    expect(buffer.appended).toEqual(["a", "b", "c"]);

    // The stream may end only after the refused piece is in.
    player.finalizeStream();
    expect(source.endOfStreamCalls).toBe(0);
    buffer.finishUpdate();
    expect(source.endOfStreamCalls).toBe(1);
  });

  it("with nothing played yet to remove, the refused piece waits for playback to move on", async () => {
    await player.playAudio(bytes("a"));
    const source = env.sources[0]!;
    source.open();
    const buffer = source.buffer;
    const audio = env.audios[0]!;
    await player.playAudio(bytes("b"));
    audio.currentTime = 0.5;
    buffer.bufferedRange = [0, 20];
    buffer.quotaFailures = 2;
    buffer.finishUpdate();
    expect(buffer.removed).toEqual([]);
    expect(buffer.appended).toEqual(["a"]);

    audio.currentTime = 3;
    audio.emit("timeupdate");
    expect(buffer.removed).toEqual([[0, 2]]);
    buffer.finishUpdate();
    expect(buffer.appended).toEqual(["a", "b"]);
  });

  it("an empty piece is refused, and a start the engine refuses fails the playback", async () => {
    await expect(player.playAudio(new Uint8Array(0))).rejects.toThrow("Audio data is empty");
    expect(env.sources).toHaveLength(0);

    await player.playAudio(bytes("a"));
    env.audios[0]!.playResult = () => Promise.reject(new DOMException("no output device", "NotSupportedError"));
    const done = player.waitForPlaybackToEnd();
    env.sources[0]!.open();
    await expect(done).rejects.toMatchObject({ message: "Audio playback failed: no output device" });
  });

  it("an element error while playing rejects the playback with the catalogue text", async () => {
    await player.playAudio(bytes("a"));
    env.sources[0]!.open();
    const done = player.waitForPlaybackToEnd();
    env.audios[0]!.emit("error");
    await expect(done).rejects.toMatchObject({ message: "Audio playback error", i18nKey: "error.client.audioPlaybackFailed" });
  });

  it("stop resolves the playback, rewinds and releases the media source", async () => {
    await player.playAudio(bytes("a"));
    env.sources[0]!.open();
    const audio = env.audios[0]!;
    audio.currentTime = 2;
    const done = player.waitForPlaybackToEnd();
    player.stopAudio();
    await expect(done).resolves.toBeUndefined();
    expect([audio.paused, audio.currentTime, audio.src, player.playing]).toEqual([true, 0, "", false]);
    expect(env.sources[0]!.readyState).toBe("ended");
    expect(env.liveUrls()).toEqual([]);
    await expect(player.waitForPlaybackToEnd()).resolves.toBeUndefined();
  });

  it.each([
    [3, 2],
    [0.2, 0.5],
    [1.5, 1.5],
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
  ])("rate %s plays at %s, also on the element already playing", async (rate, expected) => {
    await player.playAudio(bytes("a"));
    player.setPlaybackRate(rate);
    expect(player.playbackRate).toBe(expected);
    expect(env.audios[0]!.playbackRate).toBe(expected);
    player.stopAudio();
    await player.playAudio(bytes("b"));
    expect([env.audios[1]!.playbackRate, env.audios[1]!.defaultPlaybackRate]).toEqual([expected, expected]);
  });
});

describe("without media source extensions", () => {
  beforeEach(() => {
    env = fakeEnvironment({ streaming: false });
    player = new StreamingAudioPlayer(env);
  });

  it("keeps the pieces of a stream and plays them as one file when it is finalized", async () => {
    expect(player.canStream()).toBe(false);
    await player.playAudio(bytes("Hel"));
    await player.playAudio(bytes("lo"));
    expect(env.audios).toHaveLength(0);
    const done = player.waitForPlaybackToEnd();

    player.finalizeStream();
    expect(env.audios).toHaveLength(1);
    const audio = env.audios[0]!;
    const blob = env.blobs.get(audio.src)!;
    expect(blob.type).toBe("audio/mpeg");
    expect(await blobText(blob)).toBe("Hello");
    await flush();
    expect(audio.playCalls).toBe(1);

    audio.emit("ended");
    await expect(done).resolves.toBeUndefined();
    expect(env.liveUrls()).toEqual([]);
    expect(player.playing).toBe(false);
  });
});

describe("whole-file playback", () => {
  beforeEach(streaming);

  it("resolves at the end of the file at the current rate", async () => {
    player.setPlaybackRate(1.5);
    const played = player.playCompleteAudio(bytes("file"), "wav");
    const audio = env.audios[0]!;
    expect(env.blobs.get(audio.src)!.type).toBe("audio/wav");
    expect(audio.playbackRate).toBe(1.5);
    await flush();
    audio.emit("ended");
    await expect(played).resolves.toBeUndefined();
    expect(env.liveUrls()).toEqual([]);
  });

  it.each([
    ["the browser refuses autoplay", (a: any) => (a.playResult = () => Promise.reject(new DOMException("x", "NotAllowedError"))), "The browser blocked autoplay. Start audio playback manually.", "error.client.autoplayBlocked"],
    ["play fails otherwise", (a: any) => (a.playResult = () => Promise.reject(new Error("decoder gone"))), "Audio playback failed: decoder gone", "error.client.audioPlaybackFailed"],
    ["the element fails with a message", (a: any) => queueMicrotask(() => ((a.error = { message: "bad data" }), a.emit("error"))), "Audio playback failed: bad data", "error.client.audioPlaybackFailed"],
    ["the element fails without one", (a: any) => queueMicrotask(() => a.emit("error")), "Audio playback failed: unknown error", "error.client.audioPlaybackFailed"],
  ])("when %s it rejects with its text and releases the file", async (_case, arrange, message, key) => {
    const original = env.createAudio;
    env.createAudio = () => {
      const audio = original();
      arrange(audio);
      return audio;
    };
    player = new StreamingAudioPlayer(env);
    const played = player.playCompleteAudio(bytes("file"));
    const done = player.waitForPlaybackToEnd();
    await expect(played).rejects.toMatchObject({ message, i18nKey: key });
    await expect(done).rejects.toThrow("Audio playback failed");
    expect(env.liveUrls()).toEqual([]);
  });

  it("plays chunks one after another, and a stop ends the chain", async () => {
    const chain = player.playAudioChunks([bytes("one"), bytes("two"), bytes("three")]);
    await flush();
    env.audios[0]!.emit("ended");
    await flush();
    expect(await blobText(env.blobs.get(env.audios[1]!.src)!)).toBe("two");
    player.stopAudio();
    await expect(chain).resolves.toBeUndefined();
    expect(env.audios).toHaveLength(2);
  });
});
