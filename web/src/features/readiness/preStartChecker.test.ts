import { beforeEach, describe, expect, it, vi } from "vitest";
import { PreStartChecker, type PermissionPort, type PreStartCheckerPorts } from "./preStartChecker";
import type { PermissionKind } from "./preStartChecklist";

/** A promise the test settles by hand. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

function checker(permissions: Partial<PermissionPort>, change: Partial<PreStartCheckerPorts> = {}) {
  const port: PermissionPort = {
    check: async () => true,
    request: async () => undefined,
    ...permissions,
  };
  return new PreStartChecker({
    isDesktop: true,
    platform: "mac",
    loadPermissions: async () => port,
    getWindowsPreflightStatus: () => Promise.reject(new Error("not on Windows")),
    ...change,
  });
}

describe("PreStartChecker", () => {
  beforeEach(() => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });

  it("outside the host marks everything unknown without asking anything", async () => {
    const loadPermissions = vi.fn();
    const subject = checker({}, { isDesktop: false, loadPermissions });
    await subject.refresh();
    expect(subject.getSnapshot()).toMatchObject({
      permissions: { microphone: "unknown", screen: "unknown", accessibility: "unknown" },
      refreshing: false,
    });
    expect(loadPermissions).not.toHaveBeenCalled();
  });

  it("on the Mac path turns granted checks ready and a throwing check into attention", async () => {
    const subject = checker({
      check: async (kind) => {
        if (kind === "accessibility") throw new Error("plugin failed");
        return kind === "microphone";
      },
    });
    const refreshing = subject.refresh();
    expect(subject.getSnapshot()).toMatchObject({
      refreshing: true,
      permissions: { microphone: "checking", screen: "checking", accessibility: "checking" },
    });
    await refreshing;
    expect(subject.getSnapshot()).toMatchObject({
      refreshing: false,
      permissions: { microphone: "ready", screen: "attention", accessibility: "attention" },
    });
  });

  it("marks everything unknown when the permission calls cannot load", async () => {
    const subject = checker({}, { loadPermissions: () => Promise.reject(new Error("chunk failed")) });
    await subject.refresh();
    expect(subject.getSnapshot()).toMatchObject({
      refreshing: false,
      permissions: { microphone: "unknown", screen: "unknown", accessibility: "unknown" },
    });
  });

  it("lets only the latest of overlapping refreshes write, whichever finishes last", async () => {
    // The first refresh answers "not granted" slowly; the second, after the user granted, quickly.
    const answers: ReturnType<typeof deferred<boolean>>[] = [];
    const subject = checker({
      check: (kind: PermissionKind) => {
        if (kind !== "screen") return Promise.resolve(true);
        const answer = deferred<boolean>();
        answers.push(answer);
        return answer.promise;
      },
    });
    const first = subject.refresh();
    await vi.waitFor(() => expect(answers).toHaveLength(1));
    const second = subject.refresh();
    await vi.waitFor(() => expect(answers).toHaveLength(2));

    answers[1].resolve(true);
    await second;
    expect(subject.getSnapshot()).toMatchObject({ refreshing: false, permissions: { screen: "ready" } });

    answers[0].resolve(false);
    await first;
    expect(subject.getSnapshot()).toMatchObject({ refreshing: false, permissions: { screen: "ready" } });
  });

  it("keeps refreshing until the latest refresh is done", async () => {
    const gates = [deferred<boolean>(), deferred<boolean>()];
    let call = 0;
    const subject = checker({ check: (kind) => (kind === "microphone" ? gates[call++].promise : Promise.resolve(true)) });
    const first = subject.refresh();
    await vi.waitFor(() => expect(call).toBe(1));
    const second = subject.refresh();
    await vi.waitFor(() => expect(call).toBe(2));
    gates[0].resolve(true);
    await first;
    expect(subject.getSnapshot().refreshing).toBe(true);
    gates[1].resolve(true);
    await second;
    expect(subject.getSnapshot().refreshing).toBe(false);
  });

  it("stores the Windows report, and drops it when the command fails", async () => {
    const report = { platform: "windows", isElevated: true, elevationMessage: "" };
    const ok = checker({}, { platform: "windows", getWindowsPreflightStatus: async () => report });
    await ok.refresh();
    expect(ok.getSnapshot()).toMatchObject({ report, refreshing: false });

    const failing = checker({}, { platform: "windows" });
    await failing.refresh();
    expect(failing.getSnapshot()).toMatchObject({ report: null, refreshing: false });
  });

  it("marks a request pending, and refreshes afterwards even when the request fails", async () => {
    const request = deferred<unknown>();
    const check = vi.fn(async () => true);
    const subject = checker({ request: () => request.promise, check });
    const running = subject.request("screen");
    await vi.waitFor(() => expect(subject.getSnapshot().pending).toBe("screen"));
    request.reject(new Error("denied"));
    await running;
    expect(subject.getSnapshot().pending).toBeNull();
    expect(check).toHaveBeenCalledTimes(3);
    expect(subject.getSnapshot().permissions.screen).toBe("ready");
  });
});
