import { describe, expect, it, vi } from "vitest";
import { TripleClickMonitor, tripleClickPermissionPill, tripleClickPill, type TripleClickStatus } from "./tripleClick";

const status = (phase: string, extra: Partial<TripleClickStatus> = {}): TripleClickStatus => ({
  enabled: true,
  monitoring: true,
  phase,
  message: null,
  ...extra,
});

describe("the triple-click pill of a running session", () => {
  it.each([
    ["outside the host", status("ready"), false, "desktopOnly", "warning"],
    ["counting off", status("ready", { enabled: false }), true, "inactive", "muted"],
    ["ready", status("ready"), true, "active", "success"],
    ["first corner taken", status("waiting-second-point"), true, "waitingSecondPoint", "warning"],
    ["capturing", status("capturing"), true, "capturing", "warning"],
    ["permission granted, not counting yet", status("permission-granted", { enabled: false }), true, "authorized", "success"],
    ["permission missing", status("permission-required", { enabled: false, message: "Allow it" }), true, "permissionRequired", "error"],
    ["a failed capture, counting off", status("error", { enabled: false, message: "Invalid region size" }), true, "failed", "error"],
    ["an unknown phase while monitoring", status("starting"), true, "checking", "muted"],
    ["an unknown phase without the listener", status("starting", { monitoring: false }), true, "inactive", "muted"],
  ])("%s", (_case, value, isDesktop, key, tone) => {
    expect(tripleClickPill(value, { isDesktop, live: true })).toMatchObject({ key: `interview.shortcutGuide.status.${key}`, tone });
  });

  it("names the detector's message on a failure", () => {
    expect(tripleClickPill(status("error", { message: "Invalid region size" }), { isDesktop: true, live: true }).title).toBe("Invalid region size");
  });

  it.each([
    [status("permission-required", { enabled: false }), "notAuthorized"],
    [status("inactive", { enabled: false, monitoring: true }), "authorized"],
    [status("error", { enabled: false, monitoring: false }), "failed"],
    [status("inactive", { enabled: false, monitoring: false }), "checking"],
  ])("before the start the guide asks about the permission: %j", (value, key) => {
    expect(tripleClickPermissionPill(value).key).toBe(`interview.shortcutGuide.status.${key}`);
  });
});

function monitorWith(overrides: Partial<ConstructorParameters<typeof TripleClickMonitor>[0]> = {}) {
  let deliver: (payload: unknown) => void = () => undefined;
  const calls: string[] = [];
  const notices: string[] = [];
  const monitor = new TripleClickMonitor({
    getStatus: async () => ({ enabled: false, monitoring: false, phase: "inactive", message: null }),
    subscribe: async (handler) => {
      deliver = handler;
      calls.push("subscribe");
      return () => void calls.push("unsubscribe");
    },
    start: async () => void calls.push("start"),
    stop: async () => void calls.push("stop"),
    checkAccessibility: async () => true,
    permissionNotice: (text) => void notices.push(text),
    t: (key) => key,
    ...overrides,
  });
  return { monitor, calls, notices, deliver: (payload: unknown) => deliver(payload) };
}

describe("TripleClickMonitor", () => {
  it("follows the host, reads the permission, and starts monitoring once per page", async () => {
    const m = monitorWith();
    await m.monitor.attach();
    expect(m.monitor.getSnapshot().phase).toBe("permission-granted");
    await m.monitor.ensureMonitoring();
    await m.monitor.ensureMonitoring();
    expect(m.calls).toEqual(["subscribe", "start"]);
    m.deliver({ enabled: true, monitoring: true, phase: "capturing", message: null });
    expect(m.monitor.isCapturing()).toBe(true);
    m.deliver({ phase: 42 });
    expect(m.monitor.getSnapshot().phase).toBe("capturing");
  });

  it("shows a refused permission instead of starting", async () => {
    const m = monitorWith({ checkAccessibility: async () => false });
    await m.monitor.attach();
    await m.monitor.ensureMonitoring();
    expect(m.calls).not.toContain("start");
    expect(m.monitor.getSnapshot()).toMatchObject({ phase: "permission-required", message: "interview.detail.accessibilityPermissionRequired" });
    expect(m.notices).toEqual(["interview.detail.accessibilityPermissionRequired"]);
  });

  it("a failed start or subscription reads as an error with its text", async () => {
    const m = monitorWith({
      start: async () => {
        throw "Failed to listen for mouse events: no XRecord";
      },
    });
    await m.monitor.attach();
    await m.monitor.ensureMonitoring();
    expect(m.monitor.getSnapshot()).toMatchObject({ phase: "error", message: "Failed to listen for mouse events: no XRecord" });

    const n = monitorWith({ subscribe: () => Promise.reject(new Error("Command plugin:event|listen not allowed by ACL")) });
    await n.monitor.attach();
    expect(n.monitor.getSnapshot().phase).toBe("error");
  });

  it("leaving stops counting after what it waits for, unless the page attached again", async () => {
    const m = monitorWith();
    await m.monitor.attach();
    await m.monitor.ensureMonitoring();
    let release!: () => void;
    const left = m.monitor.detach(new Promise<void>((resolve) => (release = resolve)));
    expect(m.calls).toEqual(["subscribe", "start", "unsubscribe"]);
    release();
    await left;
    expect(m.calls.at(-1)).toBe("stop");

    const again = monitorWith();
    await again.monitor.attach();
    const first = again.monitor.detach(Promise.resolve());
    await again.monitor.attach();
    await first;
    expect(again.calls).not.toContain("stop");
  });
});
