import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeSyncEnvironment } from "./fakeSyncSocket";
import {
  CLIENT_PING_INTERVAL_MS,
  CONNECTION_TIMEOUT_MS,
  SessionSyncClient,
  reconnectDelay,
  type SessionSyncClientConfig,
} from "./sessionSyncClient";

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  vi.spyOn(console, "info").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function setup(config: Partial<SessionSyncClientConfig> = {}, random = 0) {
  const fake = fakeSyncEnvironment({ random: () => random });
  const calls: string[] = [];
  const messages: unknown[] = [];
  const client = new SessionSyncClient(
    {
      recordId: "42",
      shortToken: "tok",
      onMessage: (m) => messages.push(m),
      onConnect: () => calls.push("connect"),
      onDisconnect: () => calls.push("disconnect"),
      onError: () => calls.push("error"),
      onReconnect: () => calls.push("reconnect"),
      onReconnecting: (attempt, delay) => calls.push(`reconnecting ${attempt} ${delay}`),
      onConnectionRestored: () => calls.push("restored"),
      onTerminalDisconnect: (reason) => calls.push(`terminal ${reason}`),
      ...config,
    },
    fake.env,
  );
  const open = async () => {
    const connecting = client.connect();
    await vi.advanceTimersByTimeAsync(0);
    fake.last().open();
    await connecting;
  };
  return { client, fake, calls, messages, open };
}

describe("the reconnect delay", () => {
  it.each([
    [1, 1000, 2000],
    [2, 2000, 3000],
    [3, 4000, 5000],
    [4, 8000, 9000],
    [5, 16000, 17000],
    [6, 30000, 30000],
    [12, 30000, 30000],
  ])("of attempt %i lies in %i..%i ms", (attempt, low, high) => {
    expect(reconnectDelay(attempt, () => 0)).toBe(low);
    expect(reconnectDelay(attempt, () => 0.99999)).toBe(high);
  });

  it("is used for every attempt, without a limit on their number", async () => {
    const { client, fake, calls, open } = setup({}, 0.5);
    await open();
    for (let attempt = 1; attempt <= 8; attempt++) {
      fake.last().serverClose(1006);
      const delay = reconnectDelay(attempt, () => 0.5);
      expect(calls.at(-1)).toBe(`reconnecting ${attempt} ${delay}`);
      const made = fake.sockets.length;
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(fake.sockets).toHaveLength(made);
      await vi.advanceTimersByTimeAsync(1);
      expect(fake.sockets).toHaveLength(made + 1);
    }
    // A successful open starts the count again.
    fake.last().open();
    expect(client.currentReconnectAttempts).toBe(0);
    expect(calls.at(-2)).toBe("restored");
  });
});

describe("liveness", () => {
  it("reconnects at the next check once 45 s passed without a heartbeat or pong, whatever else arrived", async () => {
    const { fake, open, messages } = setup();
    await open();
    const first = fake.last();
    for (let t = 0; t < 45; t += 5) {
      first.receive({ type: "answer", content: "x", session_id: "s" });
      await vi.advanceTimersByTimeAsync(5000);
    }
    expect(fake.sockets).toHaveLength(1);
    expect(messages).toHaveLength(9);
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.sockets).toHaveLength(2);
    expect(first.closedWith).not.toBeNull();
  });

  it("stays on a connection whose heartbeats and pongs keep coming", async () => {
    const { fake, open, messages } = setup();
    await open();
    for (let t = 0; t < 120; t += 20) {
      fake.last().receive(t % 40 === 0 ? { type: "heartbeat" } : { type: "system", content: "pong" });
      await vi.advanceTimersByTimeAsync(20_000);
    }
    expect(fake.sockets).toHaveLength(1);
    expect(messages).toEqual([]);
  });

  it("passes a heartbeat on only when it carries an image collection", async () => {
    const { fake, open, messages } = setup();
    await open();
    fake.last().receive({ type: "heartbeat" });
    const collection = { type: "heartbeat", image_collection: { stage: "collecting", image_urls: ["https://x/1.jpg"] } };
    fake.last().receive(collection);
    fake.last().receive("not json");
    expect(messages).toEqual([collection]);
  });

  it("pings every 30 s while open", async () => {
    const { fake, open } = setup();
    await open();
    for (let i = 0; i < 2; i++) {
      await vi.advanceTimersByTimeAsync(CLIENT_PING_INTERVAL_MS);
      fake.last().receive({ type: "system", content: "pong" });
    }
    expect(fake.sockets).toHaveLength(1);
    expect(fake.last().frames().map((f) => f.type)).toEqual(["ping", "ping"]);
    expect(typeof fake.last().frames()[0]!.time).toBe("number");
  });
});

describe("closing", () => {
  it.each([
    [4001, "record_ended"],
    [4002, "device_replaced"],
  ])("a close with %i ends the client for good (%s)", async (code, reason) => {
    const { client, fake, calls, open } = setup();
    await open();
    fake.last().serverClose(code);
    expect(calls.slice(-2)).toEqual([`terminal ${reason}`, "disconnect"]);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(fake.sockets).toHaveLength(1);
    await expect(client.connect()).rejects.toThrow("Connection was permanently closed");
  });

  it("any other close reconnects", async () => {
    const { fake, calls, open } = setup();
    await open();
    fake.last().serverClose(1011);
    expect(calls.slice(-2)).toEqual(["disconnect", "reconnecting 1 1000"]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(calls.at(-1)).toBe("reconnect");
    expect(fake.sockets).toHaveLength(2);
  });

  it("disconnect closes normally, schedules nothing, and a later connect opens again", async () => {
    const { client, fake, open } = setup();
    await open();
    client.disconnect();
    expect(fake.last().closedWith).toEqual({ code: 1000, reason: "正常关闭" });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(fake.sockets).toHaveLength(1);
    await open();
    expect(fake.sockets).toHaveLength(2);
    expect(client.connected).toBe(true);
  });

  it("a connection still opening after 10 s is closed and tried again", async () => {
    const { fake, client, calls } = setup();
    const attempt = client.connect();
    const outcome = attempt.catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(CONNECTION_TIMEOUT_MS);
    expect(await outcome).toBe("Connection timed out");
    expect(calls).toContain("reconnecting 1 1000");
  });
});

describe("connecting", () => {
  it.each([
    ["viewer", undefined, "wss://api.example.com/copilot/sync?record_id=42&short_token=a%2Bb&client_region=US"],
    ["host", "host", "wss://api.example.com/copilot/sync_host?record_id=42&short_token=a%2Bb&client_region=US"],
  ])("a %s's address names the record, the token and the region in that order", (_role, endpoint, url) => {
    const { client } = setup({ endpoint });
    expect(client.getWebSocketUrl("a+b")).toBe(url);
  });

  it("asks the token function before every connection and reports its failure, then tries again", async () => {
    const tokens = vi.fn<() => Promise<string>>().mockRejectedValueOnce("nope").mockResolvedValueOnce("t1").mockResolvedValueOnce("t2");
    const errors: unknown[] = [];
    const { client, fake } = setup({ getShortToken: tokens, onError: (e) => errors.push(e) });
    await expect(client.connect()).rejects.toThrow("Failed to get sync token");
    expect((errors[0] as { i18nKey?: string }).i18nKey).toBe("error.client.syncTokenFailed");
    await vi.advanceTimersByTimeAsync(1000);
    expect(fake.last().url).toContain("short_token=t1");
    fake.last().open();
    fake.last().serverClose(1006);
    await vi.advanceTimersByTimeAsync(1000);
    expect(fake.last().url).toContain("short_token=t2");
  });

  it("shares one attempt between overlapping calls", async () => {
    const { client, fake } = setup();
    const a = client.connect();
    const b = client.connect();
    expect(a).toBe(b);
    await vi.advanceTimersByTimeAsync(0);
    fake.last().open();
    await Promise.all([a, b]);
    expect(fake.sockets).toHaveLength(1);
    await client.connect();
    expect(fake.sockets).toHaveLength(1);
  });

  it("registers its page listeners once however often it reconnects, and reconnects at once when the page shows again", async () => {
    const { fake, open } = setup();
    await open();
    for (let i = 0; i < 3; i++) {
      fake.last().serverClose(1006);
      await vi.advanceTimersByTimeAsync(30_000);
      fake.last().open();
    }
    expect(fake.added.filter((type) => type === "visibilitychange")).toHaveLength(1);
    expect(fake.added.filter((type) => type === "online")).toHaveLength(1);

    fake.last().serverClose(1006);
    const made = fake.sockets.length;
    fake.fire("online");
    await vi.advanceTimersByTimeAsync(0);
    expect(fake.sockets).toHaveLength(made + 1);
  });

  it("drops a message while the socket is not open", async () => {
    const { client, fake, open } = setup();
    client.send({ type: "interview_pending" });
    await open();
    client.send({ type: "interview_pending", content: { id: "" } });
    expect(fake.last().frames()).toEqual([{ type: "interview_pending", content: { id: "" } }]);
  });
});
