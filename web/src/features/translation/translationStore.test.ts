import { describe, expect, it, vi } from "vitest";
import { StaleTranslationError, TranslationFailure, TranslationStreamError, type TranslationRequest } from "./translationStream";
import { translationCacheKey, type TranslationKind, type TranslationResult } from "./translationResult";
import { MAX_ACTIVE_TRANSLATIONS, TranslationStore, type StreamTranslation, type TranslationRecord } from "./translationStore";

interface Call {
  request: TranslationRequest;
  signal: AbortSignal;
  send(text: string, complete?: boolean, extra?: Partial<TranslationResult>): void;
  finish(): Promise<void>;
  fail(error: unknown): Promise<void>;
}

const RECORD_ID = 7;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** A transport whose requests the test answers one by one. */
function fakeStream() {
  const calls: Call[] = [];
  const stream: StreamTranslation = (request, signal, onResult) =>
    new Promise<void>((resolve, reject) => {
      signal.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError")));
      calls.push({
        request,
        signal,
        send: (text, complete = false, extra = {}) =>
          onResult({
            record_id: request.record_id,
            kind: request.kind,
            source: request.source,
            text,
            language: "ja",
            revision: request.translation_revision,
            complete,
            ...extra,
          }),
        finish: async () => {
          resolve();
          await settle();
        },
        fail: async (error) => {
          reject(error);
          await settle();
        },
      });
    });
  return { calls, stream };
}

function settings(question = "ja", answer = "ja", revision = 0) {
  return { question_translation_language: question, answer_translation_language: answer, translation_revision: revision };
}

function makeStore(record: TranslationRecord = { info: settings() }, options: { viewer?: boolean; refetch?: () => Promise<TranslationRecord | undefined> } = {}) {
  const fake = fakeStream();
  const store = new TranslationStore({ recordId: RECORD_ID, stream: fake.stream, active: true, ...options });
  store.loadRecord(record);
  return { store, calls: fake.calls };
}

const key = (kind: TranslationKind, source: string, language = "ja") => translationCacheKey(kind, language, source);
const resultOf = (store: TranslationStore, kind: TranslationKind, source: string, language = "ja") => store.getSnapshot().results.get(key(kind, source, language));
const failed = (store: TranslationStore, kind: TranslationKind, source: string, language = "ja") => store.getSnapshot().errors.has(key(kind, source, language));

describe("translation requests", () => {
  it("run one after another per kind, the question and answer chains side by side", async () => {
    const { store, calls } = makeStore();
    store.request("question", "Q1");
    store.request("question", "Q2");
    store.request("answer", "A1");
    await settle();
    expect(calls.map((c) => c.request.source)).toEqual(["Q1", "A1"]);
    expect(calls[0].request).toEqual({ record_id: RECORD_ID, kind: "question", source: "Q1", translation_revision: 0 });

    calls[0].send("[ja] D");
    expect(resultOf(store, "question", "Q1")).toMatchObject({ text: "[ja] D", complete: false });
    calls[0].send("[ja] D1", true);
    await calls[0].finish();
    expect(resultOf(store, "question", "Q1")).toMatchObject({ text: "[ja] D1", complete: true });
    expect(calls.map((c) => c.request.source)).toEqual(["Q1", "A1", "Q2"]);

    // A translated, queued or running text is not asked for twice.
    store.request("question", "Q1");
    store.request("question", "Q2");
    await settle();
    expect(calls).toHaveLength(3);
  });

  it("asks for nothing without a language, while inactive, or on a viewer", async () => {
    const { store, calls } = makeStore({ info: settings("", "ja") });
    store.request("question", "Q");
    const viewer = makeStore({ info: settings() }, { viewer: true });
    viewer.store.request("answer", "A");
    store.setActive(false);
    store.request("answer", "A");
    await settle();
    expect([calls, viewer.calls]).toEqual([[], []]);
  });

  it("lets keys beyond the 24 queued or running wait for a free place instead of failing them", async () => {
    const { store, calls } = makeStore();
    for (let i = 1; i <= MAX_ACTIVE_TRANSLATIONS; i += 1) store.request("answer", `A${i}`);
    // The question chain is idle, yet the 25th key waits: the queue holds 24 at most.
    store.request("question", "Q25");
    store.request("question", "Q26");
    await settle();
    expect(calls.map((c) => c.request.source)).toEqual(["A1"]);
    expect(failed(store, "question", "Q25")).toBe(false);

    await calls[0].finish();
    expect(calls.map((c) => c.request.source).sort()).toEqual(["A1", "A2", "Q25"]);
    for (let i = 1; i < MAX_ACTIVE_TRANSLATIONS; i += 1) await calls.find((c) => c.request.source === `A${i + 1}`)!.finish();
    await calls.find((c) => c.request.source === "Q25")!.finish();
    expect(calls.map((c) => c.request.source)).toContain("Q26");
    expect(store.getSnapshot().errors.size).toBe(0);
  });

  it("marks a failed key and its partial translation failed, and never asks for it again", async () => {
    const { store, calls } = makeStore();
    store.request("answer", "A");
    await settle();
    calls[0].send("[ja] half");
    await calls[0].fail(new TranslationStreamError(TranslationFailure.interrupted));
    expect(failed(store, "answer", "A")).toBe(true);
    expect(resultOf(store, "answer", "A")).toMatchObject({ text: "[ja] half", failed: true });

    store.request("answer", "A");
    await settle();
    expect(calls).toHaveLength(1);
  });

  it("marks a source over its kind's length limit failed without asking", async () => {
    const { store, calls } = makeStore();
    store.request("question", "字".repeat(4001));
    store.request("answer", "😀".repeat(16001));
    store.request("answer", "😀".repeat(16000));
    await settle();
    expect(failed(store, "question", "字".repeat(4001))).toBe(true);
    expect(failed(store, "answer", "😀".repeat(16001))).toBe(true);
    expect(calls.map((c) => c.request.source.length)).toEqual([32000]);
  });

  it("aborts every running request when it becomes inactive, and asks again once active", async () => {
    const { store, calls } = makeStore();
    store.request("question", "Q");
    store.request("answer", "A");
    await settle();
    store.setActive(false);
    await settle();
    expect(calls.map((c) => c.signal.aborted)).toEqual([true, true]);
    expect(store.getSnapshot().errors.size).toBe(0);

    store.setActive(true);
    await settle();
    expect(calls.slice(2).map((c) => c.request.source)).toEqual(["Q", "A"]);
  });
});

describe("translation settings", () => {
  it("ignores settings older than the current ones", async () => {
    const { store } = makeStore({ info: settings("ja", "ja", 4) });
    expect(store.applySettings(settings("fr", "fr", 3))).toBe(false);
    expect(store.getSnapshot().settings).toEqual(settings("ja", "ja", 4));
    expect(store.applySettings(settings("fr", "ja", 4))).toBe(true);
    expect(store.getSnapshot().settings.question_translation_language).toBe("fr");
  });

  it("on an answer language change aborts the running answer and leaves earlier answers untranslated", async () => {
    const { store, calls } = makeStore();
    store.request("answer", "Earlier");
    store.request("answer", "Running");
    store.request("question", "Q");
    await settle();
    await calls[0].finish();
    const running = calls.find((c) => c.request.source === "Running")!;

    store.applySettings(settings("ja", "fr", 1));
    await settle();
    expect(running.signal.aborted).toBe(true);
    expect(calls.find((c) => c.request.source === "Q")!.signal.aborted).toBe(false);
    expect(store.getSnapshot().isSkipped("answer", "Earlier")).toBe(true);
    expect(store.getSnapshot().errors.size).toBe(0);

    store.request("answer", "Earlier");
    store.request("answer", "New");
    await settle();
    expect(calls.filter((c) => c.request.kind === "answer").map((c) => [c.request.source, c.request.translation_revision])).toEqual([
      ["Earlier", 0],
      ["Running", 0],
      ["New", 1],
    ]);
  });

  it("loads stored translations of this record only, and leaves the history untranslated", async () => {
    const stored = (record_id: number, source: string): TranslationResult => ({ record_id, kind: "answer", source, text: `[ja] ${source}`, language: "ja", revision: 0 });
    const { store, calls } = makeStore({
      info: settings(),
      translations: [stored(RECORD_ID, "Kept"), stored(99, "Foreign"), { kind: "answer" }],
      details: [{ question: "Old question", answer: "Old answer" }],
    });
    expect(resultOf(store, "answer", "Kept")).toMatchObject({ text: "[ja] Kept", complete: true });
    expect(resultOf(store, "answer", "Foreign")).toBeUndefined();
    store.request("question", "Old question");
    store.request("answer", "Old answer");
    await settle();
    expect(calls).toHaveLength(0);
  });

  it("translates the history of a record that was never set up for translation", async () => {
    const { store, calls } = makeStore({
      info: { question_translation_language: "ja", answer_translation_language: "ja" },
      details: [{ question: "Old question", answer: "Old answer" }],
    });
    store.request("answer", "Old answer");
    await settle();
    expect(calls).toHaveLength(1);
  });
});

describe("a request made under settings the service has moved past", () => {
  it.each([
    ["a refusal", new TranslationStreamError(TranslationFailure.unavailable, 409)],
    ["a stale result", new StaleTranslationError(1)],
  ])("after %s reloads the record and asks again under the newer revision", async (_, error) => {
    const refetch = vi.fn(async () => ({ info: settings("ja", "ja", 1) }));
    const { store, calls } = makeStore({ info: settings() }, { refetch });
    store.request("answer", "A");
    await settle();
    await calls[0].fail(error);
    expect(refetch).toHaveBeenCalledTimes(1);
    expect(calls.map((c) => c.request.translation_revision)).toEqual([0, 1]);
    expect(failed(store, "answer", "A")).toBe(false);

    calls[1].send("[ja] N", true);
    await calls[1].finish();
    expect(resultOf(store, "answer", "A")).toMatchObject({ text: "[ja] N", revision: 1 });
  });

  it("leaves the text untranslated when the newer settings changed its language", async () => {
    const { store, calls } = makeStore({ info: settings() }, { refetch: async () => ({ info: settings("ja", "de", 1) }) });
    store.request("answer", "A");
    await settle();
    await calls[0].fail(new TranslationStreamError(TranslationFailure.unavailable, 409));
    expect(calls).toHaveLength(1);
    expect(store.getSnapshot().isSkipped("answer", "A")).toBe(true);
  });

  it.each([
    ["the reload finds no newer settings", async () => ({ info: settings() })],
    ["the reload fails", async () => Promise.reject(new Error("offline"))],
  ])("fails the text when %s", async (_, refetch) => {
    const { store, calls } = makeStore({ info: settings() }, { refetch });
    store.request("answer", "A");
    await settle();
    await calls[0].fail(new StaleTranslationError(1));
    await settle();
    expect(calls).toHaveLength(1);
    expect(failed(store, "answer", "A")).toBe(true);
  });
});

describe("relayed updates", () => {
  const relayed = (extra: Partial<TranslationResult> = {}): TranslationResult => ({
    record_id: RECORD_ID,
    kind: "answer",
    source: "A",
    text: "[ja] relayed",
    language: "ja",
    revision: 2,
    complete: true,
    ...extra,
  });

  it.each([
    ["for another record in its content", { record_id: 8 }],
    ["of an older revision than the settings", { revision: 1 }],
    ["without a revision under later settings", { revision: undefined }],
    ["in another language than the current one", { language: "fr" }],
  ])("ignores a translation %s", (_, change) => {
    const { store } = makeStore({ info: settings("ja", "ja", 2) });
    store.receiveUpdate({ recordId: RECORD_ID, type: "translation", content: relayed(change) });
    expect(store.getSnapshot().results.size).toBe(0);
  });

  it("stores a current translation, never replaced by an older one, and applies relayed settings", () => {
    const { store } = makeStore({ info: settings("ja", "ja", 2) }, { viewer: true });
    store.receiveUpdate({ recordId: 8, type: "translation", content: relayed() });
    expect(store.getSnapshot().results.size).toBe(0);

    store.receiveUpdate({ recordId: RECORD_ID, type: "translation", content: relayed({ revision: 3, text: "[ja] newer" }) });
    store.receiveUpdate({ recordId: RECORD_ID, type: "translation", content: relayed({ revision: 2, text: "[ja] older" }) });
    expect(resultOf(store, "answer", "A")).toMatchObject({ text: "[ja] newer", revision: 3 });

    store.receiveUpdate({ recordId: RECORD_ID, type: "translation_settings", content: settings("ja", "fr", 3) });
    expect(store.getSnapshot().settings.answer_translation_language).toBe("fr");
    store.receiveUpdate({ recordId: RECORD_ID, type: "translation_settings", content: settings("", "", 2) });
    expect(store.getSnapshot().settings.answer_translation_language).toBe("fr");
  });
});
