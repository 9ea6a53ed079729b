import { describe, expect, it, vi } from "vitest";
import { DesktopSessionSetup, type DesktopSessionPorts } from "./desktopSession";
import { pickSessionShortcutHandlers } from "./sessionShortcuts";

function setupWith(overrides: Partial<DesktopSessionPorts> = {}, state = { inProgress: false, finished: false }) {
  const calls: string[] = [];
  const ports: DesktopSessionPorts = {
    isDesktop: true,
    isFinished: () => state.finished,
    isInProgress: () => state.inProgress,
    registerShortcuts: async (active) => void calls.push(`register:${active}`),
    unregisterShortcuts: async () => void calls.push("unregister"),
    monitor: {
      ensureMonitoring: async () => void calls.push("monitor"),
      detach: async (after) => {
        await after;
        calls.push("stop");
      },
    },
    ...overrides,
  };
  return { setup: new DesktopSessionSetup(ports), calls, state };
}

describe("the desktop steps of a session page", () => {
  it("a written test just started registers its shortcuts live before its status says so", async () => {
    const s = setupWith();
    await s.setup.setup(true);
    expect(s.calls).toEqual(["register:true", "monitor"]);
  });

  it("a second caller during a running set-up only registers the shortcuts again", async () => {
    let finishMonitor!: () => void;
    const s = setupWith({
      monitor: {
        ensureMonitoring: () => new Promise<void>((resolve) => (finishMonitor = resolve)),
        detach: async () => undefined,
      },
    });
    const first = s.setup.setup();
    await vi.waitFor(() => expect(finishMonitor).toBeTypeOf("function"));
    const second = s.setup.setup(true);
    finishMonitor();
    await Promise.all([first, second]);
    expect(s.calls).toEqual(["register:false", "register:true"]);
  });

  it("follows the status: live gets the whole set-up, anything else inactive shortcuts", async () => {
    const s = setupWith();
    await s.setup.statusChanged();
    s.state.inProgress = true;
    await s.setup.statusChanged();
    s.state.inProgress = false;
    s.state.finished = true;
    await s.setup.statusChanged();
    expect(s.calls).toEqual(["register:false", "register:true", "monitor", "register:false"]);
  });

  it("leaving unregisters the shortcuts before monitoring stops, and nothing is registered after", async () => {
    const s = setupWith({}, { inProgress: true, finished: false });
    await s.setup.setup();
    await s.setup.teardown();
    await s.setup.setup();
    expect(s.calls).toEqual(["register:true", "monitor", "unregister", "stop"]);
  });

  it("does nothing in a browser or for a finished record", async () => {
    const browser = setupWith({ isDesktop: false });
    await browser.setup.setup(true);
    await browser.setup.teardown();
    const finished = setupWith({}, { inProgress: false, finished: true });
    await finished.setup.setup(true);
    expect([...browser.calls, ...finished.calls]).toEqual([]);
  });
});

describe("pickSessionShortcutHandlers", () => {
  it("keeps the handlers given and offers automatic screenshots to written tests only", () => {
    const handlers = { screenshot: () => undefined, multiImage: () => undefined, autoScreenshot: () => undefined };
    expect(Object.keys(pickSessionShortcutHandlers(handlers, true)).sort()).toEqual(["autoScreenshot", "multiImage", "screenshot"]);
    expect(Object.keys(pickSessionShortcutHandlers(handlers, false)).sort()).toEqual(["multiImage", "screenshot"]);
  });
});
