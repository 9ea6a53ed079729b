import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sha256Base64Url } from "./crypto";
import {
  FRAME_MESSAGE_TYPE,
  SignInVerification,
  SIGN_IN_CANCELLED,
  VERIFICATION_BUSY,
  VERIFICATION_LOAD_FAILED,
  VERIFICATION_RETRY,
  readFrameMessage,
  type VerificationState,
} from "./SignInVerification";
import type { TurnstileRenderOptions } from "./turnstileScript";

const API = "http://127.0.0.1:8002";
const tx = (fill: string) => fill.repeat(43).slice(0, 43);

function answerSwitch(body: unknown, status = 200) {
  const fetchMock = vi.fn(async () => new Response(JSON.stringify(body), { status }));
  vi.stubGlobal("fetch", fetchMock);
  return fetchMock;
}

let container: HTMLDivElement;
let states: VerificationState[];
let verification: SignInVerification | null;

function create(options: { desktop?: boolean; siteKey?: string; api?: string } = {}) {
  verification = new SignInVerification(container, {
    api: options.api ?? API,
    siteKey: options.siteKey ?? "",
    desktop: options.desktop ?? true,
    onState: (state) => states.push(state),
  });
  return verification;
}

function currentFrame() {
  const frame = container.querySelector("iframe");
  if (!frame) throw new Error("no frame mounted");
  const fragment = new URLSearchParams(new URL(frame.src).hash.slice(1));
  return { frame, challenge: fragment.get("challenge")!, channel: fragment.get("channel")! };
}

async function mountedFrame(previous?: HTMLIFrameElement) {
  await vi.waitFor(() => {
    const frame = container.querySelector("iframe");
    expect(frame).not.toBeNull();
    expect(frame).not.toBe(previous);
  });
  return currentFrame();
}

function post(
  frame: HTMLIFrameElement,
  data: Record<string, unknown>,
  init: { source?: MessageEventSource | null; origin?: string } = {},
) {
  window.dispatchEvent(
    new MessageEvent("message", {
      data: { type: FRAME_MESSAGE_TYPE, ...data },
      origin: init.origin ?? API,
      source: init.source === undefined ? frame.contentWindow : init.source,
    }),
  );
}

const lastState = () => states.at(-1);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  container = document.createElement("div");
  document.body.appendChild(container);
  states = [];
  verification = null;
});

afterEach(() => {
  verification?.dispose();
  container.remove();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete window.turnstile;
});

describe("frame message filter", () => {
  const source = {} as MessageEventSource;
  const expected = { source, origin: API, channel: tx("c") };
  const good = { type: FRAME_MESSAGE_TYPE, channel: tx("c"), status: "ready", transaction: tx("t") };

  it.each([
    ["another window", { source: {} as MessageEventSource, origin: API, data: good }],
    ["another origin", { source, origin: "http://localhost:8002", data: good }],
    ["another channel", { source, origin: API, data: { ...good, channel: tx("d") } }],
    ["another type", { source, origin: API, data: { ...good, type: "other" } }],
    ["a text", { source, origin: API, data: JSON.stringify(good) }],
    ["no status", { source, origin: API, data: { ...good, status: 3 } }],
  ])("ignores a message from %s", (_label, event) => {
    expect(readFrameMessage(event, expected)).toBeNull();
  });

  it("takes the frame's own message", () => {
    expect(readFrameMessage({ source, origin: API, data: good }, expected)).toEqual({ status: "ready", transaction: tx("t") });
  });

  it("ignores everything while the frame has no window", () => {
    expect(readFrameMessage({ source: null, origin: API, data: good }, { ...expected, source: null })).toBeNull();
  });
});

describe("desktop verification frame", () => {
  it("sends no proof fields when the check is off", async () => {
    answerSwitch({ turnstile: false });
    await expect(create().take()).resolves.toEqual({});
    expect(container.querySelector("iframe")).toBeNull();
  });

  it("mounts a hidden frame carrying the digest of a verifier that only the page keeps", async () => {
    answerSwitch({ turnstile: true });
    create();
    const { frame, challenge, channel } = await mountedFrame();
    expect(frame.src.startsWith(`${API}/auth/turnstile/frame#`)).toBe(true);
    expect(frame.title).toBe("Sign-in verification");
    expect(frame.referrerPolicy).toBe("no-referrer");
    expect(frame.style.height).toBe("0px");
    expect(channel).toMatch(/^[A-Za-z0-9_-]{43}$/);

    post(frame, { channel, status: "ready", transaction: tx("t") });
    const proof = await verification!.take();
    expect(proof.turnstile_transaction).toBe(tx("t"));
    expect(await sha256Base64Url(proof.turnstile_verifier!)).toBe(challenge);
  });

  it("hands a proof out once; the next take mounts a fresh frame and ignores the old one", async () => {
    answerSwitch({ turnstile: true });
    create();
    const first = await mountedFrame();
    post(first.frame, { channel: first.channel, status: "ready", transaction: tx("a") });
    await verification!.take();
    expect(container.querySelector("iframe")).toBeNull();

    const second = verification!.take();
    const fresh = await mountedFrame(first.frame);
    expect(fresh.channel).not.toBe(first.channel);
    post(first.frame, { channel: first.channel, status: "ready", transaction: tx("x") });
    post(fresh.frame, { channel: fresh.channel, status: "ready", transaction: tx("b") });
    expect((await second).turnstile_transaction).toBe(tx("b"));
  });

  it("never sends a proof past 280 s: it remounts, and a take gives up after 60 s", async () => {
    answerSwitch({ turnstile: true });
    create();
    const first = await mountedFrame();
    post(first.frame, { channel: first.channel, status: "ready", transaction: tx("a") });
    await vi.advanceTimersByTimeAsync(280_000);
    const fresh = await mountedFrame(first.frame);
    expect(verification!.proof).toBeNull();
    post(fresh.frame, { channel: fresh.channel, status: "waiting" });

    const taking = verification!.take();
    const outcome = expect(taking).rejects.toThrow(VERIFICATION_RETRY);
    await vi.advanceTimersByTimeAsync(60_000);
    await outcome;
    expect(lastState()).toEqual({ error: VERIFICATION_RETRY, interactive: false });
  });

  it("fails to load when the frame stays silent for 20 s, but not once it has spoken", async () => {
    answerSwitch({ turnstile: true });
    create();
    const { frame, channel } = await mountedFrame();
    await vi.advanceTimersByTimeAsync(19_999);
    post(frame, { channel, status: "waiting" });
    await vi.advanceTimersByTimeAsync(10_000);
    expect(lastState()).toEqual({ error: null, interactive: false });

    verification!.dispose();
    states = [];
    create();
    await mountedFrame(frame);
    await vi.advanceTimersByTimeAsync(20_000);
    expect(lastState()).toEqual({ error: VERIFICATION_LOAD_FAILED, interactive: false });
    await expect(verification!.take()).rejects.toThrow(VERIFICATION_LOAD_FAILED);
  });

  it("grows for the user, drops the proof on expiry, and fails on the frame's error", async () => {
    answerSwitch({ turnstile: true });
    create();
    const { frame, channel } = await mountedFrame();
    post(frame, { channel, status: "interactive" });
    expect(frame.style.height).toBe("80px");
    expect(lastState()).toEqual({ error: null, interactive: true });

    post(frame, { channel, status: "ready", transaction: "too-short" });
    expect(verification!.proof).toBeNull();
    expect(frame.style.height).toBe("0px");

    post(frame, { channel, status: "ready", transaction: tx("t") });
    post(frame, { channel, status: "expired" });
    expect(verification!.proof).toBeNull();

    post(frame, { channel, status: "error" });
    expect(lastState()).toEqual({ error: VERIFICATION_LOAD_FAILED, interactive: false });
  });

  it("refuses a second waiting take, and cancelling ends the first", async () => {
    answerSwitch({ turnstile: true });
    create();
    await mountedFrame();
    const first = verification!.take();
    const firstOutcome = expect(first).rejects.toThrow(SIGN_IN_CANCELLED);
    await vi.waitFor(() => expect(verification!.pending).not.toBeNull());
    await expect(verification!.take()).rejects.toThrow(VERIFICATION_BUSY);
    verification!.cancelPending();
    await firstOutcome;
  });

  it("ends a waiting take when the form goes away", async () => {
    answerSwitch({ turnstile: true });
    create();
    await mountedFrame();
    const taking = verification!.take();
    const outcome = expect(taking).rejects.toThrow(VERIFICATION_RETRY);
    await vi.waitFor(() => expect(verification!.pending).not.toBeNull());
    verification!.dispose();
    await outcome;
    expect(container.querySelector("iframe")).toBeNull();
  });

  it.each([
    ["a failed switch request", () => answerSwitch({}, 500)],
    ["a switch without a boolean", () => answerSwitch({ turnstile: "yes" })],
  ])("reports %s as a load failure until retried", async (_label, setup) => {
    setup();
    create();
    await expect(verification!.take()).rejects.toThrow(VERIFICATION_LOAD_FAILED);
    answerSwitch({ turnstile: false });
    verification!.retry();
    await expect(verification!.take()).resolves.toEqual({});
  });

  it("refuses a plain-http service on another host", async () => {
    answerSwitch({ turnstile: true });
    create({ api: "http://service.example" });
    await expect(verification!.take()).rejects.toThrow(VERIFICATION_LOAD_FAILED);
    expect(container.querySelector("iframe")).toBeNull();
  });
});

describe("browser widget", () => {
  it("cannot mount without a site key", async () => {
    answerSwitch({ turnstile: true });
    create({ desktop: false });
    await expect(verification!.take()).rejects.toThrow(VERIFICATION_LOAD_FAILED);
  });

  it("hands out the widget's token and ignores callbacks of a spent widget", async () => {
    answerSwitch({ turnstile: true });
    const rendered: TurnstileRenderOptions[] = [];
    window.turnstile = { render: (_el, options) => String(rendered.push(options)), remove: vi.fn() };
    create({ desktop: false, siteKey: "site-key" });
    await vi.waitFor(() => expect(rendered).toHaveLength(1));
    expect(rendered[0]).toMatchObject({ sitekey: "site-key", action: "email_send", appearance: "interaction-only", retry: "never" });
    rendered[0]!.callback!("token-1");
    await expect(verification!.take()).resolves.toEqual({ turnstile_token: "token-1" });

    const next = verification!.take();
    await vi.waitFor(() => expect(rendered).toHaveLength(2));
    rendered[0]!.callback!("late-token");
    rendered[0]!["timeout-callback"]!();
    rendered[1]!.callback!("token-2");
    await expect(next).resolves.toEqual({ turnstile_token: "token-2" });
  });
});
