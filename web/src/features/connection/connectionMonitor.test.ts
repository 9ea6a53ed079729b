import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ConnectionMonitor } from "./connectionMonitor";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** A monitor whose health answers come from a list, one per probe. */
function monitorWith(answers: boolean[]) {
  const probe = vi.fn(async () => answers.shift() ?? true);
  const monitor = new ConnectionMonitor(probe, 1000);
  const restored = vi.fn();
  monitor.onRestored(restored);
  return { monitor, probe, restored };
}

describe("ConnectionMonitor", () => {
  it("restores once the service answers again, and says so once", async () => {
    const { monitor, probe, restored } = monitorWith([false, false, true]);
    monitor.reportFailure("network");
    monitor.reportFailure("network");
    expect(monitor.getSnapshot()).toBe("restoring");
    await vi.advanceTimersByTimeAsync(0);
    await vi.advanceTimersByTimeAsync(1000);
    expect(monitor.getSnapshot()).toBe("restoring");
    await vi.advanceTimersByTimeAsync(1000);
    expect(monitor.getSnapshot()).toBe("online");
    expect(probe).toHaveBeenCalledTimes(3);
    expect(restored).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(5000);
    expect(probe).toHaveBeenCalledTimes(3);
  });

  it("a socket failure while the service answers is no outage to restore from", async () => {
    const { monitor, restored } = monitorWith([true]);
    monitor.reportFailure("speech");
    await vi.advanceTimersByTimeAsync(0);
    expect(monitor.getSnapshot()).toBe("online");
    expect(restored).not.toHaveBeenCalled();
  });

  it("failures that are no connection problem leave it online", () => {
    const { monitor, probe } = monitorWith([]);
    monitor.reportFailure("other");
    monitor.reportFailure("timeout");
    expect(monitor.getSnapshot()).toBe("online");
    expect(probe).not.toHaveBeenCalled();
  });

  it("a request that reaches the service ends the outage at once", async () => {
    const { monitor, restored } = monitorWith([false, false, false]);
    monitor.reportFailure("network");
    await vi.advanceTimersByTimeAsync(0);
    monitor.reportSuccess();
    expect(monitor.getSnapshot()).toBe("online");
    expect(restored).toHaveBeenCalledTimes(1);
  });
});
