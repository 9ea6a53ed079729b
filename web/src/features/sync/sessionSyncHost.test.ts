import { describe, expect, it, vi } from "vitest";
import { SessionSyncHost, ShortTokenCache, shouldConnectHost, type HostConnectConditions, type SessionSyncHostPorts } from "./sessionSyncHost";
import { SHORT_TOKEN_CACHE_MS, type SyncMessage } from "./syncProtocol";

const REPLACED = ["A new device has connected.", "新设备已连接。"];

function host(overrides: Partial<SessionSyncHostPorts> = {}) {
  const ports = {
    answerNow: vi.fn(() => false),
    isSubmitted: vi.fn(() => false),
    triggerScreenshot: vi.fn(() => true),
    onRecordEnded: vi.fn(),
    replacedTexts: () => REPLACED,
    notices: { info: vi.fn(), warning: vi.fn() },
    ...overrides,
  };
  const client = { send: vi.fn(), permanentDisconnect: vi.fn() };
  const sync = new SessionSyncHost(ports);
  return { sync, ports, client, handle: (m: SyncMessage) => sync.handleMessage(m, client) };
}

const acks = (client: { send: ReturnType<typeof vi.fn> }) => client.send.mock.calls.map(([frame]) => frame);

describe("when the desktop hosts", () => {
  const base: HostConnectConditions = { isDesktop: true, detailsApplied: true, status: 1, isWrittenTest: false, screenshotListenerReady: false };
  it.each([
    ["an interview in progress, its details applied", {}, true],
    ["before the details are applied", { detailsApplied: false }, false],
    ["in a browser", { isDesktop: false }, false],
    ["a ready record", { status: 3 }, false],
    ["a finished record", { status: 2 }, false],
    ["a written test before its screenshot listener", { isWrittenTest: true }, false],
    ["a written test with its screenshot listener", { isWrittenTest: true, screenshotListenerReady: true }, true],
  ])("%s: %s", (_case, change, expected) => {
    expect(shouldConnectHost({ ...base, ...change })).toBe(expected);
  });
});

describe("the service's messages to the desktop", () => {
  it.each([
    ["a lifecycle message", { type: "lifecycle", content: { event: "record_ended", status: 2 } }],
    ["the same content in another type", { type: "command", content: { event: "record_ended", status: 2 } }],
  ])("%s ends the record and the client for good", (_case, message) => {
    const { handle, ports, client } = host();
    handle(message);
    expect(ports.onRecordEnded).toHaveBeenCalledWith(message);
    expect(client.permanentDisconnect).toHaveBeenCalledTimes(1);
  });

  it("a record-ended content without an integer status is not an end", () => {
    const { handle, ports, client } = host();
    handle({ type: "lifecycle", content: { event: "record_ended", status: "2" } });
    expect(ports.onRecordEnded).not.toHaveBeenCalled();
    expect(client.permanentDisconnect).not.toHaveBeenCalled();
  });

  it.each(REPLACED)("the replaced notice %s stops the client for good", (text) => {
    const { handle, client, ports } = host();
    handle({ type: "system", content: text });
    expect(client.permanentDisconnect).toHaveBeenCalledTimes(1);
    expect(ports.onRecordEnded).not.toHaveBeenCalled();
  });
});

describe("answer-now commands", () => {
  const command = (action: unknown, messageId: unknown) => ({ type: "command", content: { command: "answer_now", action, payload: { message_id: messageId } } });

  it.each([
    ["ends the pending question", true, false, "submitted"],
    ["finds the question already answered by the desktop itself", false, true, "submitted"],
    ["cannot end a question that is not pending", false, false, "unavailable"],
  ])("acknowledges when the desktop %s", (_case, accepted, submitted, status) => {
    const { handle, client, ports } = host({ answerNow: vi.fn(() => accepted), isSubmitted: vi.fn(() => submitted) });
    handle(command("submit", "q-1"));
    expect(ports.answerNow).toHaveBeenCalledWith("q-1");
    expect(acks(client)).toEqual([{ type: "answer_now_ack", content: { message_id: "q-1", status } }]);
  });

  it.each([
    ["cancel", "q-1"],
    ["submit", 7],
    ["submit", undefined],
  ])("ignores action %s with id %s without an acknowledgement", (action, id) => {
    const { handle, client, ports } = host();
    handle(command(action, id));
    expect(ports.answerNow).not.toHaveBeenCalled();
    expect(client.send).not.toHaveBeenCalled();
  });
});

describe("screenshot commands", () => {
  const shot = (commandId?: string) => ({ type: "command", content: { command: "screenshot", action: "fullscreen", command_id: commandId } });

  it("run once per command id", () => {
    const { handle, ports } = host();
    handle(shot("c-1"));
    handle(shot("c-1"));
    expect(ports.triggerScreenshot).toHaveBeenCalledTimes(1);
    expect(ports.notices.info).toHaveBeenCalledWith("interfaceText.remoteScreenshotReceived");
  });

  it("tell the desktop user when the capture is refused as busy", () => {
    const trigger = vi.fn().mockReturnValueOnce(true).mockReturnValueOnce(false);
    const { handle, ports } = host({ triggerScreenshot: trigger });
    handle(shot());
    handle(shot());
    expect(trigger).toHaveBeenCalledTimes(2);
    expect(ports.notices.info).toHaveBeenCalledTimes(1);
    expect(ports.notices.warning).toHaveBeenCalledTimes(1);
    expect(ports.notices.warning).toHaveBeenCalledWith("interfaceText.screenshotBusy");
  });

  it("ignore other command shapes", () => {
    const { handle, ports } = host();
    handle({ type: "command", content: { command: "screenshot", action: "region" } });
    handle({ type: "command", content: { command: "scroll", action: "up" } });
    expect(ports.triggerScreenshot).not.toHaveBeenCalled();
  });
});

describe("the short-token cache", () => {
  it("keeps one token for 110 minutes and forgets it when cleared", async () => {
    let now = 0;
    const cache = new ShortTokenCache(() => now);
    const fetchToken = vi.fn().mockResolvedValueOnce("a").mockResolvedValueOnce("b").mockResolvedValueOnce("c");
    expect(await cache.get(fetchToken)).toBe("a");
    now = SHORT_TOKEN_CACHE_MS - 1;
    expect(await cache.get(fetchToken)).toBe("a");
    now = SHORT_TOKEN_CACHE_MS;
    expect(await cache.get(fetchToken)).toBe("b");
    cache.clear();
    expect(await cache.get(fetchToken)).toBe("c");
  });
});
