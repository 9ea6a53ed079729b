import { AxiosError, type AxiosResponse } from "axios";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MockAsrClient } from "./mockAsrClient";
import { MANUAL_RECONNECT_MESSAGE, MockInterviewEngine, type MockEngineDeps, type MockSpeech } from "./mockEngine";
import { MockInterviewError, isMockInterviewEnded, readMockChatStream } from "./mockInterviewService";
import { pcm16Level } from "./mockMicrophone";
import { MOCK_SESSION_STORAGE_KEY, readPersistedMockSession } from "./mockStorage";

class FakeSocket {
  readyState = 0;
  sent: unknown[] = [];
  onopen: ((e: Event) => void) | null = null;
  onclose: ((e: Event) => void) | null = null;
  onerror: ((e: Event) => void) | null = null;
  onmessage: ((e: MessageEvent) => void) | null = null;
  send(data: unknown) {
    this.sent.push(data);
    const frame = typeof data === "string" ? JSON.parse(data) : null;
    if (frame?.header?.action === "run-task") queueMicrotask(() => this.emit({ header: { event: "task-started" } }));
  }
  close() {
    if (this.readyState === 3) return;
    this.readyState = 3;
    this.onclose?.(new Event("close"));
  }
  open() {
    this.readyState = 1;
    this.onopen?.(new Event("open"));
  }
  fail() {
    this.onerror?.(new Event("error"));
    this.close();
  }
  emit(frame: unknown) {
    this.onmessage?.({ data: JSON.stringify(frame) } as MessageEvent);
  }
  final(text: string) {
    this.emit({ header: { event: "result-generated" }, payload: { output: { sentence: { text, sentence_end: true } } } });
  }
}

function harness({ failConnects = 0 } = {}) {
  const sockets: FakeSocket[] = [];
  let failures = failConnects;
  const sendMessage = vi.fn(async (_id: number, text: string, _d: number, onChunk?: (p: string) => void) => {
    const reply = `You said ${text}.`;
    onChunk?.(reply);
    return reply;
  });
  const speech = (): MockSpeech => {
    const handlers: Record<string, (() => void) | undefined> = {};
    return {
      client: {
        on: (event: string, handler: unknown) => void (handlers[event] = handler as () => void),
        connect: async () => handlers.onOpen?.(),
        synthesize: vi.fn(async () => new Uint8Array(1)),
        setAudioPlayer: () => undefined,
        interruptCurrentTask: () => undefined,
        disconnect: () => undefined,
      } as MockSpeech["client"],
      player: { waitForPlaybackToEnd: async () => undefined, playCompleteAudio: async () => undefined, stopAudio: () => undefined },
    };
  };
  const deps: MockEngineDeps = {
    service: {
      createSession: vi.fn(async (position: string) => ({ sessionId: 7, position, welcomeMessage: "Welcome.", createdAt: new Date() })),
      sendMessage,
      records: vi.fn(async () => ({ count: 0, records: [] })),
      detail: vi.fn(async () => ({ details: [] })),
    },
    createAsr: () =>
      new MockAsrClient("ws://test/asr", { speechScene: "mock" }, () => {
        const socket = new FakeSocket();
        sockets.push(socket);
        queueMicrotask(() => (failures-- > 0 ? socket.fail() : socket.open()));
        return socket;
      }),
    createSpeech: speech,
    createRecorder: () => ({ startRecording: async () => undefined, stopRecording: () => undefined, cleanup: () => undefined, isRecordingActive: () => false }),
    userAgent: "desktop",
  };
  return { deps, sockets, sendMessage };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => vi.useRealTimers());

describe("answers", () => {
  it("sends each final sentence one second after it arrives, as its own answer", async () => {
    const { deps, sockets, sendMessage } = harness();
    const engine = new MockInterviewEngine({ position: "Backend Engineer", userId: "u1" }, deps);
    engine.start();
    await flush();
    expect(engine.getState().session?.sessionId).toBe(7);
    await engine.startRecording();
    await flush();

    sockets[0]!.final("First answer");
    expect(engine.getState().pendingTranscript).toBe("First answer");
    await vi.advanceTimersByTimeAsync(600);
    sockets[0]!.final("Second answer");
    expect(sendMessage).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(400);
    expect(sendMessage).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(600);
    expect(sendMessage.mock.calls.map((c) => c[1])).toEqual(["First answer", "Second answer"]);
    expect(engine.getState().messages.map((m) => [m.role, m.content])).toEqual([
      ["assistant", "Welcome."],
      ["user", "First answer"],
      ["assistant", "You said First answer."],
      ["user", "Second answer"],
      ["assistant", "You said Second answer."],
    ]);
  });

  it("sends nothing after the page is left while an answer waits", async () => {
    const { deps, sockets, sendMessage } = harness();
    const engine = new MockInterviewEngine({ position: "Backend Engineer", userId: "u1" }, deps);
    engine.start();
    await flush();
    await engine.startRecording();
    await flush();
    sockets[0]!.final("Left before it was sent");
    engine.dispose();
    await vi.advanceTimersByTimeAsync(5000);
    expect(sendMessage).not.toHaveBeenCalled();
  });
});

describe("reconnects", () => {
  it("waits 1, 2, 4, 8 and 16 s, then asks for a manual reconnect that counts from 1 again", async () => {
    const { deps, sockets } = harness({ failConnects: 7 });
    const onError = vi.fn();
    const engine = new MockInterviewEngine({ position: "QA Engineer", userId: "u1", onError }, deps);
    engine.start();
    await flush();
    const waits: number[] = [];
    for (const delay of [1000, 2000, 4000, 8000, 16000]) {
      expect(engine.getState().connectionStatus.asr).toBe("connecting");
      const before = sockets.length;
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(sockets.length).toBe(before);
      await vi.advanceTimersByTimeAsync(1);
      waits.push(delay);
    }
    expect(engine.getState().error).toBe(MANUAL_RECONNECT_MESSAGE);
    expect(engine.getState().connectionStatus).toEqual({ asr: "error", tts: "error" });
    expect(onError).toHaveBeenCalledWith(expect.objectContaining({ message: MANUAL_RECONNECT_MESSAGE }));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(sockets.length).toBe(6);

    await engine.reconnect(); // its first socket fails too: the count starts again at 1
    await flush();
    expect(engine.getState().error).toBe("Voice connection failed. Retrying (1/5)");
    await vi.advanceTimersByTimeAsync(1000);
    expect(engine.getState().connectionStatus.asr).toBe("connected");
  });
});

describe("stored interview", () => {
  const stored = (userId: string, position: string, sessionId = 42) =>
    localStorage.setItem(
      MOCK_SESSION_STORAGE_KEY,
      JSON.stringify({
        userId,
        position,
        session: { sessionId, position, welcomeMessage: "Hi", createdAt: new Date(0).toISOString() },
        messages: [{ id: "a", role: "assistant", content: "Hi", timestamp: new Date(0).toISOString() }],
      }),
    );

  it.each([
    ["the same user and position", "u1", "Backend Engineer", 42, true, true],
    ["an expected session id that differs", "u1", "Backend Engineer", 41, false, true],
    ["another user", "u2", "Backend Engineer", 42, false, false],
    ["another position", "u1", "Data Scientist", null, false, false],
  ] as const)("restore with %s", async (_name, userId, position, expected, restored, kept) => {
    stored("u1", "Backend Engineer");
    const { deps } = harness();
    const engine = new MockInterviewEngine(
      { position, userId, autoConnect: false, allowSessionRestore: true, expectedSessionId: expected },
      deps,
    );
    engine.start();
    expect(engine.getState().hasRestoredSession).toBe(restored);
    expect(engine.getState().messages.length).toBe(restored ? 1 : 0);
    expect(readPersistedMockSession("u1") !== null).toBe(kept);
  });

  it("is written with the user id and removed when the interview ends without preserving", async () => {
    const { deps } = harness();
    const engine = new MockInterviewEngine({ position: "Backend Engineer", userId: "u9" }, deps);
    engine.start();
    await flush();
    expect(readPersistedMockSession("u9")).toEqual({ sessionId: 7, position: "Backend Engineer" });
    expect(readPersistedMockSession("u10")).toBeNull();
    engine.disconnect({ preserveSession: false });
    expect(localStorage.getItem(MOCK_SESSION_STORAGE_KEY)).toBeNull();
  });
});

describe("creation conflict", () => {
  it("resumes the running interview of the service with its earlier turns instead of failing", async () => {
    const { deps } = harness();
    const conflict = new AxiosError("conflict", "ERR_BAD_REQUEST", undefined, undefined, {
      status: 409,
      data: { code: 1213, message: "A mock interview is already in progress" },
    } as AxiosResponse);
    deps.service.createSession = vi.fn(async () => {
      throw conflict;
    });
    deps.service.records = vi.fn(async () => ({
      count: 3,
      records: [
        { id: 40, position: "Backend Engineer", status: 3, start_time: 100 },
        { id: 41, position: "Data Scientist", status: 1, start_time: 100 },
        { id: 42, position: "Backend Engineer", status: 1, start_time: 200 },
      ],
    }));
    deps.service.detail = vi.fn(async () => ({
      details: [
        { id: 1, type: 1, content: "Welcome back", create_time: 200 },
        { id: 2, type: 2, content: "My answer", create_time: 210 },
        { id: 3, type: 3, content: "report", create_time: 220 },
      ],
    }));
    const onError = vi.fn();
    const engine = new MockInterviewEngine({ position: "Backend Engineer", userId: "u1", onError }, deps);
    engine.start();
    await flush();
    expect(deps.service.detail).toHaveBeenCalledWith(42);
    const state = engine.getState();
    expect(state.session).toMatchObject({ sessionId: 42, welcomeMessage: "Welcome back" });
    expect(state.messages.map((m) => [m.id, m.role])).toEqual([
      ["restored-1", "assistant"],
      ["restored-2", "user"],
    ]);
    expect(state.hasRestoredSession).toBe(true);
    expect(onError).not.toHaveBeenCalled();
  });
});

describe("service replies", () => {
  it.each([
    [1001, "面试已结束", true],
    [1001, "The interview has ended", true],
    [1001, "position is required", false],
    [1003, "面试已结束", false],
  ])("code %i with %s means ended: %s", (code, message, ended) => {
    expect(isMockInterviewEnded(new MockInterviewError(message, code, 400))).toBe(ended);
  });

  const streamOf = (...reads: string[]) =>
    new ReadableStream<Uint8Array>({
      start(controller) {
        for (const r of reads) controller.enqueue(new TextEncoder().encode(r));
        controller.close();
      },
    });

  it("parses a data line split across reads once and keeps text of a stream without an end marker", async () => {
    const pieces: string[] = [];
    const text = await readMockChatStream(
      streamOf('data: {"content":"Hel', 'lo "}\n\ndata: not json\n', 'data: {"content":"there"}\n'),
      (p) => pieces.push(p),
    );
    expect(text).toBe("Hello there");
    expect(pieces).toEqual(["Hello ", "there"]);
    expect(await readMockChatStream(streamOf('data: {"content":"a"}\ndata: [DONE]\ndata: {"content":"b"}\n'))).toBe("a");
  });
});

describe("level", () => {
  const pcm = (...samples: number[]) => new Int8Array(new Int16Array(samples).buffer);
  it.each([
    ["silence", pcm(0, 0, 0, 0), 0],
    ["full-scale square wave", pcm(32767, -32768, 32767, -32768), 1],
    ["quiet signal whose low bytes are large", pcm(255, -255, 255, -255), 255 / 32768],
  ])("%s", (_name, chunk, level) => {
    expect(pcm16Level(chunk)).toBeCloseTo(level, 3);
  });
});
