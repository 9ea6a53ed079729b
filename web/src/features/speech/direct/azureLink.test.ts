import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeWebSocket } from "../fakeWebSocket";
import { SpeechSocket } from "../speechSocket";
import { SpeechTranscriber } from "../speechTranscriber";
import { AzureSpeechTransport, type CreateAzureSpeechTransport } from "./azureSpeechTransport";
import { handOver, HANDOVER_TASK_ID } from "./directHarness";
import { createFakeAzureSdk, type FakeRecognizer } from "./fakeAzureSdk";
import { createDirectSpeechOpener } from "./index";

beforeEach(() => {
  vi.useFakeTimers();
  FakeWebSocket.reset();
});
afterEach(() => {
  vi.useRealTimers();
});

const DIRECT = { provider: "azure", token: "az-1", region: "westeurope", language: "de-DE", expires_in: 600 };

function loaderFor(fake: ReturnType<typeof createFakeAzureSdk>) {
  const create: CreateAzureSpeechTransport = (direct, callbacks) =>
    new AzureSpeechTransport(direct, callbacks, fake.sdk, { now: () => Date.now() });
  return vi.fn(() => Promise.resolve(create));
}

/** A hand-over to Azure on the fake SDK, with the transport built. */
async function azure(direct: Record<string, unknown> = DIRECT) {
  const fake = createFakeAzureSdk();
  const load = loaderFor(fake);
  const link = handOver(direct, { loadAzureTransport: load });
  await vi.advanceTimersByTimeAsync(0);
  return { ...link, fake, load, recognizer: () => fake.last() };
}

async function started(direct: Record<string, unknown> = DIRECT) {
  const link = await azure(direct);
  link.recognizer().fireSessionStarted();
  await vi.advanceTimersByTimeAsync(0);
  return { ...link, recognizer: link.recognizer() as FakeRecognizer };
}

const refreshed = (direct: Record<string, unknown>) => ({ header: { event: "speech-token-refreshed" }, direct });

describe("Azure link", () => {
  it("starts, reports sentences with running indexes and tells the transcriber to wait longer for the last one", async () => {
    const { socket, service, recognizer, received, sentences } = await started();
    expect(received[0]).toEqual({ header: { event: "task-started", task_id: HANDOVER_TASK_ID, audio_stream_mode: "continuous" }, payload: {} });
    recognizer.fireRecognizing("Guten", 100);
    recognizer.fireRecognized("Guten Tag.", 100, 800, "a");
    recognizer.fireRecognizing("Wie", 1200);
    expect(sentences().map((s) => [s.text, s.index, s.end_time])).toEqual([
      ["Guten", 0, null],
      ["Guten Tag.", 0, 900],
      ["Wie", 1, null],
    ]);
    expect(socket.finalResultTimeoutMs).toBe(26_000);
    service.bufferedAmount = 12;
    expect(socket.bufferedAmount).toBe(12); // no provider socket of its own
  });

  it("sends audio through the paced transport, never on the service socket", async () => {
    const { socket, service, recognizer } = await started();
    socket.send(new Int16Array(3200));
    expect(recognizer.audio.stream.written).toBe(6_400);
    vi.advanceTimersByTime(15_000);
    expect(service.frames()).toEqual([{ header: { action: "keepalive" } }]);
  });

  it("loads the SDK only when handed over to Azure, and builds nothing when the socket closed meanwhile", async () => {
    const fake = createFakeAzureSdk();
    const load = loaderFor(fake);
    const link = handOver(DIRECT, { loadAzureTransport: load });
    expect(load).toHaveBeenCalledTimes(1);
    link.socket.close();
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.recognizers).toEqual([]);
    expect(link.received).toEqual([]);
  });

  it("a finish with 64,000 bytes still queued waits 8 s plus the 2 s of audio", async () => {
    const { socket, recognizer, failures, finish } = await started();
    socket.send(new Uint8Array(128_000));
    finish();
    await vi.advanceTimersByTimeAsync(9_999);
    expect(failures()).toEqual([]);
    expect(recognizer.audio.stream.closed).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(failures()).toEqual(["Speech final transcript timed out"]);
  });

  it("the recognizer's session end after a finish ends the task", async () => {
    const { service, recognizer, events, finish } = await started();
    finish();
    recognizer.fireRecognized("Danke.", 0, 500, "z");
    recognizer.fireSessionStopped();
    expect(events()).toEqual(["task-started", "result-generated", "task-finished"]);
    await vi.runAllTimersAsync();
    expect(service.readyState).toBe(3);
    expect(recognizer.closed).toBe(true);
  });

  it("a finish before the transport is built ends the task at once", () => {
    const link = handOver(DIRECT, { loadAzureTransport: () => new Promise(() => undefined) });
    link.finish();
    expect(link.events()).toEqual(["task-finished"]);
  });

  type Scenario = (link: Awaited<ReturnType<typeof started>>) => void;
  it.each<[string, Scenario, string]>([
    ["a 6,401-byte chunk", ({ socket }) => socket.send(new Uint8Array(6_401)), "Speech audio must be 16-bit PCM"],
    ["more than 16 s of audio waiting", ({ socket }) => socket.send(new Uint8Array(600_000)), "Speech connection cannot keep up with audio"],
    ["audio as a Blob", ({ socket }) => socket.send(new Blob([new Uint8Array(2)])), "Unsupported audio format"],
    ["the session stopping outside a finish", ({ recognizer }) => recognizer.fireSessionStopped(), "Speech provider disconnected"],
    ["an error cancellation", ({ recognizer }) => recognizer.fireCanceled(0), "Azure speech connection failed or account quota was reached"],
  ])("%s fails the task and closes everything", async (_name, scenario, text) => {
    const link = await started();
    scenario(link);
    expect(link.failures()).toEqual([text]);
    await vi.runAllTimersAsync();
    expect(link.service.readyState).toBe(3);
    expect(link.recognizer.closed).toBe(true);
  });

  it.each([
    ["an unknown region", { ...DIRECT, region: "eastus" }, {}],
    ["a loader that fails", DIRECT, { load: () => Promise.reject(new Error("chunk load failed")) }],
  ])("%s: Azure speech could not start", async (_name, direct, options: { load?: () => Promise<never> }) => {
    const fake = createFakeAzureSdk();
    const link = handOver(direct, { loadAzureTransport: options.load ?? loaderFor(fake) });
    await vi.advanceTimersByTimeAsync(0);
    expect(link.failures()).toEqual(["Azure speech could not start"]);
  });

  it("a recognizer that cannot start fails the task", async () => {
    const fake = createFakeAzureSdk({ startError: "1006" });
    const link = handOver(DIRECT, { loadAzureTransport: loaderFor(fake) });
    await vi.advanceTimersByTimeAsync(0);
    expect(link.failures()).toEqual(["Azure speech could not start"]);
    expect(fake.last().closed).toBe(true);
  });

  it("a session that never starts times out after 15 s", async () => {
    const { failures } = await azure();
    await vi.advanceTimersByTimeAsync(14_999);
    expect(failures()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(failures()).toEqual(["Speech provider timed out"]);
  });
});

describe("Azure token refresh", () => {
  it("asks for a new token 120 s before expiry and fails when none came", async () => {
    const { service, failures } = await started();
    await vi.advanceTimersByTimeAsync(479_999);
    expect(service.actions().filter((a) => a !== "keepalive")).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.frames().filter((f) => f.header.action !== "keepalive")).toEqual([{ header: { action: "refresh-token" }, payload: {} }]);
    await vi.advanceTimersByTimeAsync(119_999);
    expect(failures()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(failures()).toEqual(["Speech authorization expired"]);
  });

  it("a valid refresh renews the recognizer and starts both clocks again from its lifetime", async () => {
    const { service, recognizer, failures } = await started();
    await vi.advanceTimersByTimeAsync(480_000);
    service.receive(refreshed({ provider: "azure", region: "westeurope", token: "az-2", expires_in: 300 }));
    expect(recognizer.authorizationToken).toBe("az-2");
    // the first token's expiry at 600 s no longer applies
    await vi.advanceTimersByTimeAsync(179_999);
    expect(failures()).toEqual([]);
    const refreshes = () => service.actions().filter((a) => a === "refresh-token").length;
    expect(refreshes()).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(refreshes()).toBe(2);
    await vi.advanceTimersByTimeAsync(119_999);
    expect(failures()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(failures()).toEqual(["Speech authorization expired"]);
  });

  it("a missing lifetime counts as 540 s", async () => {
    const { service } = await started({ ...DIRECT, expires_in: undefined });
    await vi.advanceTimersByTimeAsync(419_999);
    expect(service.actions()).not.toContain("refresh-token");
    await vi.advanceTimersByTimeAsync(1);
    expect(service.actions()).toContain("refresh-token");
  });

  it.each([
    ["another provider", { provider: "elevenlabs", region: "westeurope", token: "x" }, "Invalid speech token refresh"],
    ["no provider", { region: "westeurope", token: "x" }, "Invalid speech token refresh"],
    ["another region", { provider: "azure", region: "westus2", token: "x" }, "Invalid speech token refresh"],
    ["no token", { provider: "azure", region: "westeurope" }, "Invalid speech token refresh"],
    ["an empty token", { provider: "azure", region: "westeurope", token: "" }, "Invalid speech token refresh"],
    ["a lifetime below 180 s", { provider: "azure", region: "westeurope", token: "x", expires_in: 120 }, "Invalid speech token lifetime"],
  ])("a refresh with %s is refused", async (_name, direct, text) => {
    const { service, recognizer, failures } = await started();
    service.receive(refreshed(direct));
    expect(failures()).toEqual([text]);
    expect(recognizer.authorizationToken).toBe("az-1");
  });

  it.each([
    ["120", 120],
    ["601", 601],
    ["not a number", "540"],
    ["zero", 0],
  ])("a hand-over with lifetime %s fails at once", (_name, expiresIn) => {
    const load = vi.fn();
    const link = handOver({ ...DIRECT, expires_in: expiresIn }, { loadAzureTransport: load });
    expect(link.failures()).toEqual(["Invalid speech token lifetime"]);
    expect(load).not.toHaveBeenCalled();
  });

  it("no refresh is asked for once a finish runs", async () => {
    const { socket, service, finish } = await started();
    socket.send(new Uint8Array(2));
    finish();
    await vi.advanceTimersByTimeAsync(500_000);
    expect(service.actions()).not.toContain("refresh-token");
  });
});

describe("transcriber over Azure", () => {
  it("waits for the last sentence while 16 s of queued audio are still being written", async () => {
    const fake = createFakeAzureSdk();
    const options = {
      createSocket: (url: string) => new FakeWebSocket(url),
      openDirectLink: createDirectSpeechOpener({ loadAzureTransport: loaderFor(fake) }),
    };
    const transcriber = new SpeechTranscriber({ languageCode: "de-DE" }, { createSocket: (url) => new SpeechSocket(url, options) });
    const errors: unknown[] = [];
    const finals: string[] = [];
    transcriber.emitter.on("onError", (e) => errors.push(e));
    transcriber.emitter.on("onSentenceEnd", (s) => finals.push(s.content));
    transcriber.preconnect();
    const service = FakeWebSocket.last();
    service.open();
    service.receive({ header: { event: "direct-speech", task_id: "x" }, direct: DIRECT });
    await vi.advanceTimersByTimeAsync(0);
    const recognizer = fake.last();
    recognizer.fireSessionStarted();
    await vi.advanceTimersByTimeAsync(0);
    transcriber.sendAudio(new Uint8Array(64_000)); // the 2 s burst goes out at once
    transcriber.sendAudio(new Uint8Array(512_000)); // 16 s wait

    const done = transcriber.finishSession();
    await vi.advanceTimersByTimeAsync(16_000);
    expect(recognizer.audio.stream.closed).toBe(true);
    await vi.advanceTimersByTimeAsync(7_900);
    recognizer.fireRecognized("Ende.", 17_000, 400, "e");
    recognizer.fireSessionStopped();
    await done;
    expect(errors).toEqual([]);
    expect(finals).toEqual(["Ende."]);
    expect(service.actions()).toEqual(["run-task", "keepalive"]); // no audio, no finish-task
  });
});
