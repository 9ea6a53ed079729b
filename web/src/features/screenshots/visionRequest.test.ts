import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { StreamPatch } from "@/features/answers";
import {
  READ_ALOUD_FINISH_DELAY_MS,
  ReadAloudSession,
  TOOLS_OFF,
  buildVisionToolFlags,
  runVisionRequest,
  type ReadAloudPort,
  type VisionRequestBody,
} from "./visionRequest";

const t = (key: string) => key;
const body: VisionRequestBody = { record_id: 7, image_urls: ["http://127.0.0.1:8002/uploads/screenshots/a.jpg"], ...buildVisionToolFlags(TOOLS_OFF) };

function sseBody(events: string[]): string {
  return events.map((data) => `data: ${data}\n\n`).join("");
}

function sseResponse(events: string[]): Response {
  return new Response(sseBody(events), { status: 200, headers: { "content-type": "text/event-stream" } });
}

function jsonResponse(status: number, data: unknown): Response {
  return new Response(JSON.stringify(data), { status, headers: { "content-type": "application/json" } });
}

let fetchMock: ReturnType<typeof vi.fn>;
let patches: [string, StreamPatch, boolean][];
const queuePatch = (id: string, patch: StreamPatch, final = false) => void patches.push([id, patch, final]);

beforeEach(() => {
  patches = [];
  fetchMock = vi.fn();
  vi.stubGlobal("fetch", fetchMock);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function run(gate = new AbortController(), readAloud = new ReadAloudSession(null)) {
  return runVisionRequest({ body, messageId: "q1", gateSignal: gate.signal, queuePatch, readAloud, t });
}

const finals = () => patches.filter(([, , final]) => final).map(([, patch]) => patch);

describe("the vision request", () => {
  it("posts the images with the token and streams reasoning and answer into the question until [DONE]", async () => {
    fetchMock.mockResolvedValue(
      sseResponse([
        JSON.stringify({ type: "think", content: "Reading", is_end: false }),
        JSON.stringify({ type: "think", content: "", is_end: true }),
        JSON.stringify({ type: "answer", content: "x = ", is_end: false }),
        JSON.stringify({ type: "answer", content: "2", is_end: true, fast_response: true }),
        "[DONE]",
      ]),
    );
    await run().done;

    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe("http://127.0.0.1:8002/copilot/vision");
    expect(init.method).toBe("POST");
    expect(JSON.parse(init.body as string)).toEqual({
      record_id: 7,
      image_urls: ["http://127.0.0.1:8002/uploads/screenshots/a.jpg"],
      deep_think: false,
      enable_web_search: false,
      enable_calculator: false,
      enable_image_process: false,
    });
    expect(patches.map(([, patch]) => patch)).toEqual([
      { visionProgressStage: "aiThinking" },
      { thinkContent: "Reading", isThinkEnd: false },
      { thinkContent: "", isThinkEnd: true, isThinkExpanded: false },
      { answer: "x = ", isThinkEnd: true, isThinkExpanded: false },
      { answer: "2", isThinkEnd: true, isThinkExpanded: false, isAnswerEnd: true },
      { isThinkEnd: true, isThinkExpanded: false, isAnswerEnd: true },
    ]);
    expect(patches.every(([id]) => id === "q1")).toBe(true);
  });

  it.each([
    ["a refusal with its code and message", () => jsonResponse(402, { code: 1209, message: "Insufficient balance, please recharge" }), "Insufficient balance, please recharge", 1209],
    ["a failure without a readable body", () => new Response("<html>", { status: 502 }), "Request failed (502)", undefined],
    ["a failure with a message but no code", () => jsonResponse(500, { message: "boom" }), "Request failed (500)", undefined],
    ["a success reply that is JSON with an error code", () => jsonResponse(200, { code: 1005, message: "" }), "An unknown error occurred.", 1005],
    ["a success reply that is neither a stream nor JSON", () => new Response("<html>", { status: 200, headers: { "content-type": "text/html" } }), "interfaceText.requestFailed", undefined],
  ])("%s ends the question with that error and nothing else", async (_case, reply, text, code) => {
    fetchMock.mockResolvedValue(reply());
    await run().done;
    expect(patches).toEqual([["q1", { answerError: text, answerErrorCode: code, isAnswerEnd: true }, true]]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it("a transport failure ends the question with the unavailable text, without a retry", async () => {
    fetchMock.mockRejectedValue(new TypeError("Failed to fetch"));
    await run().done;
    expect(finals()).toEqual([
      { answerError: "interfaceText.visionUnavailable", answerErrorCode: undefined, isThinkEnd: true, isThinkExpanded: false, isAnswerEnd: true },
    ]);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it("an error inside the stream ends the question with the stream's text", async () => {
    fetchMock.mockResolvedValue(sseResponse([JSON.stringify({ type: "system", is_end: true, content: "Model overloaded" }), "[DONE]"]));
    await run().done;
    expect(finals()[1]).toEqual({ answerError: "Model overloaded", answerErrorCode: undefined, isThinkEnd: true, isThinkExpanded: false, isAnswerEnd: true });
  });

  it("once the gate aborts, pieces still in the stream change nothing", async () => {
    let push!: (text: string) => void;
    const stream = new ReadableStream<Uint8Array>({
      start(controller) {
        const encoder = new TextEncoder();
        push = (text) => controller.enqueue(encoder.encode(text));
      },
    });
    fetchMock.mockImplementation(async (_url: string, init: RequestInit) => {
      init.signal?.addEventListener("abort", () => undefined);
      return new Response(stream, { status: 200, headers: { "content-type": "text/event-stream" } });
    });
    const gate = new AbortController();
    const request = run(gate);
    await vi.waitFor(() => expect(patches).toHaveLength(1));
    push(sseBody([JSON.stringify({ type: "answer", content: "first", is_end: false })]));
    await vi.waitFor(() => expect(patches).toHaveLength(2));
    gate.abort();
    push(sseBody([JSON.stringify({ type: "answer", content: "late", is_end: true })]));
    await request.done;
    expect(request.controller.signal.aborted).toBe(true);
    expect(patches.map(([, patch]) => patch.answer)).toEqual([undefined, "first"]);
  });
});

describe("reading a screenshot answer aloud", () => {
  function port(): ReadAloudPort & { calls: string[] } {
    const calls: string[] = [];
    return {
      calls,
      isOn: () => true,
      startStreaming: () => void calls.push("start"),
      streamChunk: (text) => void calls.push(`chunk:${text}`),
      sendFinish: () => void calls.push("finish"),
      disconnect: () => void calls.push("disconnect"),
    };
  }

  it("finishes once, a moment after the answer's end, and [DONE] after it sends no second finish", async () => {
    vi.useFakeTimers();
    const speech = port();
    const session = new ReadAloudSession(speech);
    await session.begin();
    session.answerPiece("x = ", false);
    session.answerPiece("2", true);
    session.streamDone();
    expect(speech.calls).toEqual(["disconnect", "start", "chunk:x = ", "chunk:2"]);
    vi.advanceTimersByTime(READ_ALOUD_FINISH_DELAY_MS);
    expect(speech.calls.filter((call) => call === "finish")).toHaveLength(1);
  });

  it("[DONE] finishes at once when the answer never said it ended", async () => {
    const speech = port();
    const session = new ReadAloudSession(speech);
    await session.begin();
    session.answerPiece("partial", false);
    session.streamDone();
    session.streamDone();
    expect(speech.calls.filter((call) => call === "finish")).toHaveLength(1);
  });
});

describe("buildVisionToolFlags", () => {
  it.each([
    ["everything off", {}, { deep_think: false, enable_web_search: false, enable_calculator: false, enable_image_process: false }],
    [
      "the code interpreter brings deep thinking and drops the calculator",
      { codeInterpreter: true, calculator: true },
      { deep_think: true, enable_web_search: false, enable_calculator: false, enable_image_process: false, enable_code_interpreter: true },
    ],
    [
      "web search wins over image processing",
      { webSearch: true, imageProcess: true },
      { deep_think: false, enable_web_search: true, enable_calculator: false, enable_image_process: false },
    ],
  ])("%s", (_case, switches, flags) => {
    expect(buildVisionToolFlags({ ...TOOLS_OFF, ...switches })).toEqual(flags);
  });
});
