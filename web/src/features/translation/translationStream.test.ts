import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PRIMARY_TOKEN_KEY } from "@/auth/tokenStore";
import {
  MAX_UNFRAMED_CHARS,
  StaleTranslationError,
  TranslationFailure,
  readTranslationEvents,
  streamTranslation,
  type TranslationRequest,
} from "./translationStream";
import type { TranslationResult } from "./translationResult";

const encoder = new TextEncoder();

function result(text: string, extra: Partial<TranslationResult> = {}): TranslationResult {
  return { record_id: 7, kind: "answer", source: "Hello", text, language: "ja", revision: 2, ...extra };
}

const frame = (event: string, data: unknown) => `event: ${event}\ndata: ${typeof data === "string" ? data : JSON.stringify(data)}\n\n`;

/** A body delivered in the given pieces (texts, or bytes for cuts inside a character). */
function streamOf(pieces: (string | Uint8Array)[], onCancel?: () => void): ReadableStream<Uint8Array> {
  let i = 0;
  return new ReadableStream<Uint8Array>({
    pull(controller) {
      if (i >= pieces.length) return controller.close();
      const piece = pieces[i++];
      controller.enqueue(typeof piece === "string" ? encoder.encode(piece) : piece);
    },
    cancel: onCancel,
  });
}

function sse(pieces: (string | Uint8Array)[], init: ResponseInit = {}, onCancel?: () => void): Response {
  return new Response(streamOf(pieces, onCancel), { status: 200, headers: { "Content-Type": "text/event-stream; charset=utf-8" }, ...init });
}

async function read(response: Response, signal?: AbortSignal): Promise<{ results: TranslationResult[]; error?: unknown }> {
  const results: TranslationResult[] = [];
  try {
    await readTranslationEvents(response, (r) => results.push(r), signal);
    return { results };
  } catch (error) {
    return { results, error };
  }
}

describe("readTranslationEvents", () => {
  it("passes each delta on as incomplete and done as complete, and stops reading after done", async () => {
    const cancel = vi.fn();
    const response = sse(
      [frame("delta", { translation: result("[ja] U") }), frame("done", { translation: result("[ja] Uryyb") }), frame("delta", { translation: result("late") })],
      {},
      cancel,
    );
    const { results, error } = await read(response);
    expect(error).toBeUndefined();
    expect(results).toEqual([
      { ...result("[ja] U"), complete: false },
      { ...result("[ja] Uryyb"), complete: true },
    ]);
    expect(cancel).toHaveBeenCalled();
  });

  const done = frame("done", { translation: result("fertig") });
  const doneBytes = encoder.encode(frame("done", { translation: result("日本語") }));
  const cutInCharacter = doneBytes.indexOf(0xe6) + 1;

  it.each([
    ["CR LF line ends", [done.replace(/\n/g, "\r\n")], "fertig"],
    ["a CR LF cut between two reads", [done.replace(/\n/g, "\r\n").slice(0, -1), "\n"], "fertig"],
    ["a frame spread over many reads", done.split(""), "fertig"],
    ["a character cut between two reads", [doneBytes.slice(0, cutInCharacter), doneBytes.slice(cutInCharacter)], "日本語"],
    ["data without a space and spread over lines", [`event: done\ndata:{"translation":\ndata: ${JSON.stringify(result("x"))}}\n\n`], "x"],
    ["frames without data, comments and unknown events before it", [": ping\n\n", "event: delta\n\n", frame("progress", { n: 1 }), done], "fertig"],
    ["the first event line naming the event", [`event: done\nevent: delta\ndata: ${JSON.stringify({ translation: result("first") })}\n\n`], "first"],
  ])("reads %s", async (_, pieces, text) => {
    const { results, error } = await read(sse(pieces as (string | Uint8Array)[]));
    expect(error).toBeUndefined();
    expect(results.at(-1)).toMatchObject({ text, complete: true });
  });

  it.each([
    ["a refused request", () => new Response('{"code":1001}', { status: 409, headers: { "Content-Type": "text/event-stream" } }), TranslationFailure.unavailable],
    ["a reply that is not a stream", () => new Response("{}", { status: 200, headers: { "Content-Type": "application/json" } }), TranslationFailure.unavailable],
    ["a reply without a body", () => new Response(null, { status: 200, headers: { "Content-Type": "text/event-stream" } }), TranslationFailure.unavailable],
    ["an error event with a message", () => sse([frame("error", { message: "provider down" })]), "provider down"],
    ["an error event without one", () => sse([frame("error", {})]), TranslationFailure.failed],
    ["an error event that is not JSON", () => sse([frame("error", "oops")]), TranslationFailure.failed],
    ["a delta without a translation", () => sse([frame("delta", { text: "x" })]), TranslationFailure.invalid],
    ["a done whose translation lacks its language", () => sse([frame("done", { translation: { ...result("x"), language: undefined } })]), TranslationFailure.invalid],
    ["a delta that is not JSON", () => sse([frame("delta", "{")]), TranslationFailure.invalid],
    ["an end before done", () => sse([frame("delta", { translation: result("half") })]), TranslationFailure.interrupted],
    ["more than 1 MiB without a frame end", () => sse([`data: ${"x".repeat(MAX_UNFRAMED_CHARS)}`]), TranslationFailure.tooLarge],
  ])("fails on %s", async (_, response, message) => {
    const { error } = await read(response());
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(message);
  });

  it("keeps the status of a refused request", async () => {
    const { error } = await read(new Response("{}", { status: 409, headers: { "Content-Type": "application/json" } }));
    expect(error).toMatchObject({ status: 409 });
  });

  it("cancels the body at once when aborted and rejects with the abort", async () => {
    const cancel = vi.fn();
    let pulls = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        pulls += 1;
        if (pulls === 1) controller.enqueue(encoder.encode(frame("delta", { translation: result("a") })));
        return new Promise(() => undefined);
      },
      cancel,
    });
    const controller = new AbortController();
    const results: TranslationResult[] = [];
    const reading = readTranslationEvents(
      new Response(body, { headers: { "Content-Type": "text/event-stream" } }),
      (r) => {
        results.push(r);
        controller.abort();
      },
      controller.signal,
    );
    await expect(reading).rejects.toMatchObject({ name: "AbortError" });
    expect(cancel).toHaveBeenCalled();
    expect(results).toHaveLength(1);
  });
});

describe("streamTranslation", () => {
  const request: TranslationRequest = { record_id: 7, kind: "answer", source: "Hello", translation_revision: 2 };
  const fetchMock = vi.fn<(input: RequestInfo | URL, init?: RequestInit) => Promise<Response>>();

  beforeEach(() => {
    fetchMock.mockReset();
    localStorage.setItem(PRIMARY_TOKEN_KEY, "bvt-token");
  });
  afterEach(() => localStorage.removeItem(PRIMARY_TOKEN_KEY));

  it("posts the request with the service headers and passes matching results on", async () => {
    fetchMock.mockResolvedValue(sse([frame("delta", { translation: result("[ja] U") }), frame("done", { translation: result("[ja] Uryyb") })]));
    const results: TranslationResult[] = [];
    await streamTranslation(request, new AbortController().signal, (r) => results.push(r), fetchMock);

    const [url, init] = fetchMock.mock.calls[0];
    expect(String(url)).toMatch(/\/copilot\/translate$/);
    expect(init).toMatchObject({ method: "POST", credentials: "include", body: JSON.stringify(request) });
    expect(init?.headers).toMatchObject({
      "Content-Type": "application/json",
      Accept: "text/event-stream",
      "X-Client-Region": "US",
      "jwt-token": "bvt-token",
    });
    expect(results.map((r) => [r.text, r.complete])).toEqual([
      ["[ja] U", false],
      ["[ja] Uryyb", true],
    ]);
  });

  it.each([
    ["another revision", { revision: 3 }],
    ["no revision", { revision: undefined }],
    ["another source", { source: "Hi" }],
    ["another kind", { kind: "question" as const }],
    ["another record", { record_id: 8 }],
  ])("ends with a stale result on a delta for %s", async (_, change) => {
    fetchMock.mockResolvedValue(sse([frame("delta", { translation: result("x", change) }), frame("done", { translation: result("x") })]));
    const onResult = vi.fn();
    const failure = streamTranslation(request, new AbortController().signal, onResult, fetchMock);
    await expect(failure).rejects.toBeInstanceOf(StaleTranslationError);
    await expect(failure).rejects.toThrow(TranslationFailure.stale);
    expect(onResult).not.toHaveBeenCalled();
  });
});
