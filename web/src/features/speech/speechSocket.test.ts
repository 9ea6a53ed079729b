import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeWebSocket } from "./fakeWebSocket";
import { SpeechSocket, type DirectSpeechLink } from "./speechSocket";

beforeEach(() => {
  vi.useFakeTimers();
  FakeWebSocket.reset();
});
afterEach(() => {
  vi.useRealTimers();
});

function open(options: ConstructorParameters<typeof SpeechSocket>[1] = {}) {
  const received: unknown[] = [];
  const socket = new SpeechSocket("ws://svc/asr/stream", { createSocket: (url) => new FakeWebSocket(url), timeZone: "Europe/Berlin", ...options });
  const onclose = vi.fn();
  socket.onmessage = (event) => received.push(typeof event.data === "string" ? JSON.parse(event.data) : event.data);
  socket.onclose = onclose;
  const wire = FakeWebSocket.last();
  return { socket, wire, received, onclose };
}

function failures(received: unknown[]) {
  return (received as { header?: { event?: string; error_message?: string } }[])
    .filter((frame) => frame.header?.event === "task-failed")
    .map((frame) => frame.header!.error_message);
}

describe("SpeechSocket", () => {
  it("adds the region and direct protocol to run-task, creating missing objects, and leaves other frames alone", () => {
    const { socket, wire } = open();
    wire.open();
    socket.send(JSON.stringify({ header: { action: "run-task" } }));
    socket.send(JSON.stringify({ header: { action: "run-task" }, payload: { parameters: { format: "pcm" } } }));
    const finish = JSON.stringify({ header: { action: "finish-task" }, payload: { input: {} } });
    socket.send(finish);
    const audio = new Int8Array([1, 2]);
    socket.send(audio);
    const [bare, withParams] = wire.frames();
    expect(bare!.payload.parameters).toEqual({ azure_region: "northeurope", direct_speech_protocol: 2 });
    expect(withParams!.payload.parameters).toEqual({ format: "pcm", azure_region: "northeurope", direct_speech_protocol: 2 });
    expect(wire.sent[2]).toBe(finish);
    expect(wire.sent[3]).toBe(audio);
  });

  it("fails with a made-up task-failed when neither task-started nor a hand-over comes within 30 s", async () => {
    const { wire, received, onclose } = open();
    wire.open();
    vi.advanceTimersByTime(29_999);
    expect(received).toEqual([]);
    vi.advanceTimersByTime(1);
    await vi.runAllTimersAsync();
    expect(failures(received)).toEqual(["Speech authorization timed out"]);
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  it("task-started stops the authorization timer", async () => {
    const { wire, received } = open();
    wire.open();
    wire.receive({ header: { event: "task-started" } });
    vi.advanceTimersByTime(60_000);
    expect(received).toHaveLength(1);
    expect(wire.readyState).toBe(1);
  });

  it("a text frame that is not JSON fails the socket; binary frames pass unchanged", async () => {
    const { wire, received } = open();
    wire.open();
    const binary = new ArrayBuffer(4);
    wire.onmessage?.(new MessageEvent("message", { data: binary }));
    expect(received[0]).toBe(binary);
    wire.receive("not json {");
    expect(failures(received)).toEqual(["Invalid speech response"]);
    await vi.runAllTimersAsync();
    wire.receive({ header: { event: "result-generated" } });
    expect(received).toHaveLength(2);
  });

  it("passes task-failed on and then closes itself; onclose is reported once", async () => {
    const { socket, wire, received, onclose } = open();
    wire.open();
    wire.receive({ header: { event: "task-failed", error_message: "quota" } });
    expect(failures(received)).toEqual(["quota"]);
    await vi.runAllTimersAsync();
    expect(wire.readyState).toBe(3);
    socket.close();
    wire.serverClose();
    expect(onclose).toHaveBeenCalledTimes(1);
  });

  it("a hand-over goes to the provider link: not passed on, audio routed there, token renewals forwarded", () => {
    const link: DirectSpeechLink & { sent: unknown[]; renewed: unknown[]; closed: number } = {
      sent: [],
      renewed: [],
      closed: 0,
      bufferedAmount: 77,
      finalResultTimeoutMs: 26_000,
      send(data) {
        this.sent.push(data);
      },
      renew(direct) {
        this.renewed.push(direct);
      },
      close() {
        this.closed += 1;
      },
    };
    const opener = vi.fn((_direct: Record<string, unknown>) => link);
    const { socket, wire, received } = open({ openDirectLink: opener });
    wire.open();
    wire.receive({ header: { event: "direct-speech", task_id: "t-1" }, direct: { provider: "azure", token: "x" } });
    wire.receive({ header: { event: "speech-token-refreshed" }, direct: { token: "y" } });
    vi.advanceTimersByTime(60_000); // the authorization timer was stopped
    expect(received).toEqual([]);
    expect(socket.taskId).toBe("t-1");
    expect(opener.mock.calls[0]![0]).toEqual({ provider: "azure", token: "x" });
    socket.send(new Int8Array([9]));
    expect(link.sent).toHaveLength(1);
    expect(wire.sent).toHaveLength(0);
    expect(socket.bufferedAmount).toBe(77);
    expect(socket.finalResultTimeoutMs).toBe(26_000);
    expect(link.renewed).toEqual([{ token: "y" }]);
    socket.close();
    expect(link.closed).toBe(1);
  });

  it.each([
    ["a hand-over without a token", [{ header: { event: "direct-speech" }, direct: { provider: "azure" } }], "Invalid speech authorization"],
    ["a hand-over with an empty token", [{ header: { event: "direct-speech" }, direct: { token: "" } }], "Invalid speech authorization"],
    ["a hand-over without its direct object", [{ header: { event: "direct-speech" } }], "Invalid speech authorization"],
    [
      "a second hand-over",
      [
        { header: { event: "direct-speech" }, direct: { token: "a" } },
        { header: { event: "direct-speech" }, direct: { token: "b" } },
      ],
      "Invalid speech authorization",
    ],
    ["a provider nobody knows", [{ header: { event: "direct-speech" }, direct: { provider: "acme", token: "a" } }], "Unsupported speech provider"],
    ["a token refresh before any hand-over", [{ header: { event: "speech-token-refreshed" }, direct: { token: "a" } }], "Invalid speech token refresh"],
  ])("%s fails the task and closes the link", async (_name, frames, text) => {
    const links: { closed: number }[] = [];
    const { wire, received } = open({
      openDirectLink: (direct) => {
        if (direct.provider === "acme") throw new Error("Unsupported speech provider");
        const link = { closed: 0, bufferedAmount: undefined, finalResultTimeoutMs: 10_000, send() {}, renew() {}, close() { link.closed += 1; } };
        links.push(link);
        return link;
      },
    });
    wire.open();
    for (const frame of frames) wire.receive(frame);
    expect(failures(received)).toEqual([text]);
    await vi.runAllTimersAsync();
    expect(wire.readyState).toBe(3);
    expect(links.every((link) => link.closed === 1)).toBe(true);
  });

  it("a link that fails while it opens is closed, not kept", () => {
    const link = { closed: 0, bufferedAmount: undefined, finalResultTimeoutMs: 10_000, send: vi.fn(), renew() {}, close() { link.closed += 1; } };
    const { socket, wire, received } = open({
      openDirectLink: (_direct, context) => {
        context.fail("Speech provider connection failed");
        return link;
      },
    });
    wire.open();
    wire.receive({ header: { event: "direct-speech" }, direct: { token: "a" } });
    expect(failures(received)).toEqual(["Speech provider connection failed"]);
    expect(link.closed).toBe(1);
    socket.send(new Int8Array([1]));
    expect(link.send).not.toHaveBeenCalled();
  });
});
