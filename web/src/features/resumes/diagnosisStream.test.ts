import { afterEach, describe, expect, it, vi } from "vitest";
import { buildDiagnosisBody, streamResumeDiagnosis } from "./diagnosisStream";
import { normalizeResume } from "./resumeModel";

const encoder = new TextEncoder();

/** A reply whose body sends `frames` and then either closes or stays open. */
function reply(frames: string[], init: { status?: number; type?: string; keepOpen?: boolean; json?: unknown } = {}) {
  if (init.json !== undefined) {
    return new Response(JSON.stringify(init.json), { status: init.status ?? 400, headers: { "content-type": "application/json" } });
  }
  const stream = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const f of frames) controller.enqueue(encoder.encode(f));
      if (!init.keepOpen) controller.close();
    },
  });
  return new Response(stream, { status: init.status ?? 200, headers: { "content-type": init.type ?? "text/event-stream" } });
}

const data = (value: unknown) => `data: ${JSON.stringify(value)}\n\n`;
const body = buildDiagnosisBody(normalizeResume({ name: "CV", work_experience: ["W"] }), "");

async function run(response: Response, idleTimeoutMs?: number) {
  vi.spyOn(globalThis, "fetch").mockResolvedValue(response);
  const pieces: string[] = [];
  try {
    await streamResumeDiagnosis("http://svc/resume/diagnose", { body, idleTimeoutMs }, (p) => pieces.push(p));
    return { pieces, error: null };
  } catch (error) {
    return { pieces, error: (error as Error).message };
  }
}

afterEach(() => vi.restoreAllMocks());

describe("streamResumeDiagnosis", () => {
  it.each([
    ["completes on is_end", [data({ content: "a" }), data({ content: "b", is_end: true })], {}, ["a", "b"], null],
    [
      "fails as interrupted when the stream closes before is_end, keeping the text",
      [data({ content: "a" }), data({ content: "b" })],
      {},
      ["a", "b"],
      "The diagnosis was interrupted. Please try again.",
    ],
    ["fails with the event's message on a non-zero code", [data({ code: 1209, message: "Insufficient balance" })], {}, [], "Insufficient balance"],
    ["fails on data that is not JSON", ["data: nope\n\n"], {}, [], "The diagnosis service returned an invalid response."],
    ["fails on an OK reply that is not an event stream", [], { type: "text/html" }, [], "The diagnosis service returned an invalid response."],
    ["fails with the JSON message of an error reply", [], { json: { code: 1001, message: "The resume needs a name" } }, [], "The resume needs a name"],
  ])("%s", async (_, frames, init, pieces, error) => {
    expect(await run(reply(frames, init))).toEqual({ pieces, error });
  });

  it("fails a stream that goes quiet instead of waiting forever", async () => {
    const result = await run(reply([data({ content: "a" })], { keepOpen: true }), 50);
    expect(result).toEqual({ pieces: ["a"], error: "The diagnosis stopped responding. Please try again." });
  });

  it("sends no job_desc key for an empty job description", () => {
    expect("job_desc" in buildDiagnosisBody(normalizeResume({ name: "x" }), "   ")).toBe(false);
    expect(buildDiagnosisBody(normalizeResume({ name: "x" }), " JD ").job_desc).toBe("JD");
  });
});
