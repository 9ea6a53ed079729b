import { describe, expect, it, vi } from "vitest";
import { MockAsrClient } from "./mockAsrClient";
import { microphoneErrorKey } from "./useMicrophoneGate";

function connected() {
  const socket = {
    readyState: 0,
    sent: [] as unknown[],
    onopen: null as null | (() => void),
    onclose: null as null | (() => void),
    onerror: null as null | (() => void),
    onmessage: null as null | ((e: { data: unknown }) => void),
    send(data: unknown) {
      this.sent.push(data);
    },
    close() {
      this.readyState = 3;
      this.onclose?.();
    },
  };
  const client = new MockAsrClient("ws://x", { languageCode: "en-US" }, () => socket as never);
  const promise = client.connect();
  socket.readyState = 1;
  socket.onopen?.();
  const frame = (value: unknown) => socket.onmessage?.({ data: JSON.stringify(value) });
  return { client, socket, promise, frame };
}

describe("MockAsrClient", () => {
  it("sends audio only inside a started task, with the interview's task parameters", async () => {
    const { client, socket, promise, frame } = connected();
    await promise;
    client.sendAudio(new Uint8Array(4));
    expect(socket.sent).toEqual([]);
    client.sendRunTaskCommand();
    const run = JSON.parse(socket.sent[0] as string);
    expect(run.header).toMatchObject({ action: "run-task", streaming: "duplex" });
    expect(run.header.task_id).toMatch(/^task-\d+-[0-9a-z]{9}$/);
    expect(run.payload).toMatchObject({ language_code: "en-US", parameters: { format: "pcm", sample_rate: 16000, max_sentence_silence: 2000 } });
    frame({ header: { event: "task-started" } });
    client.sendAudio(new Uint8Array(4));
    expect(socket.sent).toHaveLength(2);
  });

  it("reports results, drops heartbeats, and ends on a failed task with its message", async () => {
    const { client, socket, promise, frame } = connected();
    await promise;
    const results: unknown[] = [];
    const onError = vi.fn();
    client.on("onResult", (r) => results.push([r.text, r.is_final]));
    client.on("onError", onError);
    const sentence = (s: object) => frame({ header: { event: "result-generated" }, payload: { output: { sentence: s } } });
    sentence({ text: "partial", end_time: null });
    sentence({ text: "beat", heartbeat: true });
    sentence({ text: "done", end_time: 1200 });
    sentence({ text: "ended", sentence_end: true });
    expect(results).toEqual([
      ["partial", false],
      ["done", true],
      ["ended", true],
    ]);
    frame({ header: { event: "task-failed", error_message: "quota", error_code: "ASRSessionEnded" } });
    expect(onError).toHaveBeenCalledWith(expect.objectContaining({ message: "quota", code: "ASRSessionEnded" }));
    expect(socket.readyState).toBe(3);
  });
});

describe("microphone gate", () => {
  it.each([
    ["NotAllowedError", "permissionDenied"],
    ["PermissionDeniedError", "permissionDenied"],
    ["NotFoundError", "deviceNotFound"],
    ["TrackStartError", "deviceBusy"],
    ["AbortError", "unknownError"],
  ])("%s names %s", (name, key) => {
    expect(microphoneErrorKey(Object.assign(new Error("x"), { name }))).toBe(`mockInterview.interview.microphoneGate.${key}`);
  });
});
