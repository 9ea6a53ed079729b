import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SessionSyncClientConfig } from "../sessionSyncClient";
import type { SyncCommandBody, SyncCommandReply } from "../syncApi";
import { SyncViewerController, type SyncViewerPorts, type ViewerRecordDetail } from "./syncViewerController";

const unauthorized = Object.assign(new Error("401"), { status: 401 });
const REPLACED = ["A new device has connected.", "新设备已连接。"];

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_000_000_000);
});
afterEach(() => vi.useRealTimers());

function running(details: unknown[] = [], status = 1): ViewerRecordDetail {
  return { record_id: 42, info: { status, type: 1, company: "Acme", position: "Dev" }, details };
}

function setup(overrides: Partial<SyncViewerPorts> = {}) {
  const clients: { config: SessionSyncClientConfig; permanentDisconnect: ReturnType<typeof vi.fn>; disconnect: ReturnType<typeof vi.fn> }[] = [];
  const commands: SyncCommandBody[] = [];
  const notices = { success: vi.fn(), warning: vi.fn(), error: vi.fn() };
  const scroll = vi.fn();
  const getDetail = vi.fn<(timeoutMs?: number) => Promise<ViewerRecordDetail>>(() => Promise.resolve(running()));
  const sendCommand = vi.fn<(body: SyncCommandBody) => Promise<SyncCommandReply>>(async (body) => {
    commands.push(body);
    return { code: 0, connected: true };
  });
  const ports: SyncViewerPorts = {
    recordId: "42",
    token: "tok",
    getDetail,
    sendCommand,
    isUnauthorized: (error) => (error as { status?: number })?.status === 401,
    errorMessage: (error) => (error as { reply?: string })?.reply ?? null,
    createClient: (config) => {
      const client = { config, connect: vi.fn(() => Promise.resolve()), disconnect: vi.fn(), permanentDisconnect: vi.fn() };
      clients.push(client);
      return client;
    },
    replacedTexts: () => REPLACED,
    notices,
    scroll,
    windowHeight: () => 1000,
    dispatchTranslation: vi.fn(),
    ...overrides,
  };
  const viewer = new SyncViewerController(ports);
  const client = () => clients.at(-1)!;
  const receive = (message: Record<string, unknown>) => client().config.onMessage?.(message);
  const live = async () => {
    await viewer.start();
    client().config.onConnect?.();
  };
  return { viewer, ports, clients, client, commands, notices, scroll, getDetail, sendCommand, receive, live, snap: () => viewer.getSnapshot() };
}

const nowSeconds = () => Math.floor(Date.now() / 1000);
const pendingReport = (id: string, text: string, canAnswer = true) => ({ type: "interview_pending", content: { id, text, canAnswer } });

describe("loading", () => {
  it("a link without its token shows the restricted screen and asks nothing", async () => {
    const { viewer, getDetail, clients, snap } = setup({ token: undefined });
    await viewer.start();
    expect(snap()).toMatchObject({ missingParameters: true, loading: false });
    expect(getDetail).not.toHaveBeenCalled();
    expect(clients).toHaveLength(0);
  });

  it("a finished record shows its history as ended and never opens a socket", async () => {
    const { viewer, clients, snap } = setup({ getDetail: () => Promise.resolve(running([{ question: "Q", answer: "A", create_time: 5 }], 2)) });
    await viewer.start();
    expect(snap()).toMatchObject({ ended: true, loading: false });
    expect(snap().items.map((i) => i.question)).toEqual(["Q"]);
    expect(clients).toHaveLength(0);
  });

  it.each([
    ["an expired link", unauthorized, { expired: true, error: null }],
    ["any other failure", new Error("down"), { expired: false, error: "interfaceText.sessionLoadFailed" }],
  ])("%s", async (_case, failure, expected) => {
    const { viewer, snap } = setup({ getDetail: () => Promise.reject(failure) });
    await viewer.start();
    expect(snap()).toMatchObject(expected);
  });
});

describe("following the session", () => {
  it("drops the pending question 6 s after its last report", async () => {
    const { live, receive, snap } = setup();
    await live();
    receive(pendingReport("p1", "Why Rust?"));
    expect(snap().items[0]).toMatchObject({ sessionId: "pending-p1", question: "Why Rust?" });
    await vi.advanceTimersByTimeAsync(4000);
    receive(pendingReport("p1", "Why Rust? And Go?"));
    await vi.advanceTimersByTimeAsync(5000);
    expect(snap().items[0]!.question).toBe("Why Rust? And Go?");
    await vi.advanceTimersByTimeAsync(1000);
    expect(snap().items).toEqual([]);
    expect(snap().pending).toBeNull();
  });

  it("marks an output-limit notice only when its exchange is clear", async () => {
    const { live, receive, snap } = setup();
    await live();
    receive({ type: "think", content: "a…", session_id: "a", time: nowSeconds() });
    receive({ type: "think", content: "b…", session_id: "b", time: nowSeconds() });
    receive({ type: "system", content: { code: 1008, message: "limit" } });
    expect(snap().items.some((i) => i.outputLimit)).toBe(false);
    receive({ type: "system", content: { code: 1008, message: "limit" }, session_id: "a", time: nowSeconds() });
    const marked = snap().items.find((i) => i.sessionId === "a")!;
    expect(marked).toMatchObject({ outputLimit: true, answer: "", answerComplete: true });
    expect(snap().banner).toBeNull();
  });

  it("shows other service errors as a banner", async () => {
    const { live, receive, snap } = setup();
    await live();
    receive({ type: "system", content: { code: 4242, message: "Provider down" } });
    expect(snap().banner).toEqual({ code: 4242, title: "Provider down" });
  });

  it.each([
    [{ unit: "page", amount: 2, target: "content" }, 1600],
    [{ unit: "px", amount: 0 }, 1],
    [undefined, 200],
  ])("follows the desktop's scroll %j by %i px", async (payload, distance) => {
    const { live, receive, scroll } = setup();
    await live();
    receive({ type: "command", content: { command: "scroll", action: "up", payload } });
    expect(scroll).toHaveBeenCalledWith(expect.objectContaining({ action: "up", distance: -distance }));
  });

  it("keeps what came while paused and rebuilds from the record on resume", async () => {
    const getDetail = vi.fn(() => Promise.resolve(running([])));
    const { viewer, live, receive, snap, scroll } = setup({ getDetail });
    await live();
    receive({ type: "question", content: "Q1", is_end: true, session_id: "s1", time: 100 });
    viewer.togglePause();
    receive({ type: "answer", content: "Part one", session_id: "s1", time: 101 });
    receive({ type: "command", content: { command: "scroll", action: "down" } });
    expect(snap().items[0]!.answer).toBe("");
    expect(scroll).not.toHaveBeenCalled();
    viewer.togglePause();
    expect(snap().items[0]!.answer).toBe("Part one");
    expect(getDetail).toHaveBeenCalledTimes(2);
  });

  it("reads the record again once an exchange it saw only in part has ended", async () => {
    const whole = running([{ question: "Q1", answer: "The whole answer", create_time: 100, session_id: "s1" }]);
    const getDetail = vi.fn().mockResolvedValueOnce(running([])).mockResolvedValue(whole);
    const { live, receive, snap, client } = setup({ getDetail });
    await live();
    receive({ type: "question", content: "Q1", is_end: true, session_id: "s1", time: 100 });
    receive({ type: "answer", content: "The ", session_id: "s1", time: 101 });
    client().config.onDisconnect?.();
    client().config.onConnectionRestored?.();
    receive({ type: "answer", content: "answer", session_id: "s1", time: 103 });
    receive({ type: "answer", content: "", is_end: true, session_id: "s1", time: 103 });
    expect(snap().items[0]!.answer).toBe("The answer");
    await vi.advanceTimersByTimeAsync(1500);
    expect(snap().items).toHaveLength(1);
    expect(snap().items[0]).toMatchObject({ sessionId: "s1", answer: "The whole answer" });
  });

  it.each([
    ["the record's end", { type: "lifecycle", content: { event: "record_ended", status: 2 } }, { ended: true }],
    ["the replaced notice", { type: "system", content: REPLACED[1] }, { replaced: true }],
  ])("%s is final", async (_case, message, expected) => {
    const { live, receive, snap, client } = setup();
    await live();
    receive({ type: "heartbeat", image_collection: { stage: "collecting", image_urls: ["https://x/1.jpg"] } });
    expect(snap().collectedImages).toEqual(["https://x/1.jpg"]);
    receive(message);
    expect(snap()).toMatchObject({ ...expected, connected: false, collectedImages: [] });
    expect(client().permanentDisconnect).toHaveBeenCalled();
  });

  it("passes translations on to the page", async () => {
    const { live, receive, ports } = setup();
    await live();
    receive({ type: "translation", content: { kind: "answer", text: "你好" } });
    expect(ports.dispatchTranslation).toHaveBeenCalledWith({ recordId: 42, type: "translation", content: { kind: "answer", text: "你好" } });
  });
});

describe("answer now", () => {
  it("is acknowledged by the desktop", async () => {
    const { viewer, live, receive, commands, snap } = setup();
    await live();
    receive(pendingReport("p1", "Why Rust?"));
    await viewer.answerNow("p1");
    expect(commands).toEqual([{ record_id: 42, target: "host", command: "answer_now", action: "submit", payload: { message_id: "p1" } }]);
    expect(snap().answerNowSendingId).toBe("p1");
    receive({ type: "answer_now_ack", content: { message_id: "other", status: "submitted" } });
    expect(snap().answerNowSendingId).toBe("p1");
    receive({ type: "answer_now_ack", content: { message_id: "p1", status: "submitted" } });
    expect(snap()).toMatchObject({ answerNowSendingId: null, pending: null });
  });

  it.each([
    ["no acknowledgement within 8 s", { code: 0, connected: true }, "interview.answerNowNoAck", 8000],
    ["no desktop", { code: 0, connected: false }, "interview.answerNowUnavailable", 0],
    ["a refusal", { code: 1302, connected: true }, "interview.answerNowUnavailable", 0],
  ])("tells the reader about %s", async (_case, reply, key, wait) => {
    const { viewer, live, receive, notices, snap } = setup({ sendCommand: () => Promise.resolve(reply) });
    await live();
    receive(pendingReport("p1", "Why Rust?"));
    await viewer.answerNow("p1");
    await vi.advanceTimersByTimeAsync(wait);
    expect(notices.error).toHaveBeenCalledWith(key);
    expect(snap().answerNowSendingId).toBeNull();
  });

  it("is not offered for a question that cannot be answered, nor while paused", async () => {
    const { viewer, live, receive, commands } = setup();
    await live();
    receive(pendingReport("p1", "Why Rust?", false));
    await viewer.answerNow("p1");
    receive(pendingReport("p1", "Why Rust?", true));
    viewer.togglePause();
    await viewer.answerNow("p1");
    expect(commands).toEqual([]);
  });
});

describe("remote screenshots", () => {
  it("sends one command for two presses within 2 s", async () => {
    const { viewer, live, commands, notices } = setup();
    await live();
    await viewer.requestScreenshot();
    await vi.advanceTimersByTimeAsync(1500);
    await viewer.requestScreenshot();
    expect(commands).toHaveLength(1);
    expect(notices.success).toHaveBeenCalledWith("interfaceText.screenshotSent");
    await vi.advanceTimersByTimeAsync(500);
    await viewer.requestScreenshot();
    expect(commands).toHaveLength(2);
  });

  it.each([
    ["the desktop is away", () => Promise.resolve({ connected: false }), "warning", "interfaceText.desktopDisconnected"],
    ["the record is not running", () => Promise.reject({ reply: "record is not in progress" }), "error", "interfaceText.screenshotActiveOnly"],
    ["the service refuses with its words", () => Promise.reject({ reply: "A screenshot was just requested" }), "error", "A screenshot was just requested"],
    ["the request fails without words", () => Promise.reject(new Error("x")), "error", "interfaceText.screenshotFailed"],
  ])("says so when %s", async (_case, sendCommand, kind, text) => {
    const { viewer, live, notices } = setup({ sendCommand, errorMessage: (e) => (e as { reply?: string }).reply ?? null });
    await live();
    await viewer.requestScreenshot();
    expect(notices[kind as "warning" | "error"]).toHaveBeenCalledWith(text);
  });

  it("expires the link on a 401", async () => {
    const { viewer, live, snap, client } = setup({ sendCommand: () => Promise.reject(unauthorized) });
    await live();
    await viewer.requestScreenshot();
    expect(snap()).toMatchObject({ expired: true, connected: false, screenshotSending: false });
    expect(client().permanentDisconnect).toHaveBeenCalled();
  });
});

describe("a lost connection", () => {
  it("probes the link and expires it when the service no longer takes the token", async () => {
    const getDetail = vi.fn().mockResolvedValueOnce(running()).mockRejectedValueOnce(unauthorized);
    const { live, client, snap } = setup({ getDetail });
    await live();
    client().config.onDisconnect?.();
    expect(snap().disconnected).toBe(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(getDetail).toHaveBeenLastCalledWith(5000);
    expect(snap()).toMatchObject({ expired: true, disconnected: false });
  });
});
