import mitt from "mitt";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AudioCaptureEvents } from "./audioCapture";
import { waitForCaptureStart } from "./waitForCaptureStart";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function harness() {
  const emitter = mitt<AudioCaptureEvents>();
  const order: string[] = [];
  let releaseStop: () => void = () => undefined;
  const start = vi.fn(() => order.push("start"));
  const stop = vi.fn(
    () =>
      new Promise<void>((resolve) => {
        order.push("stop called");
        releaseStop = () => {
          order.push("stop done");
          resolve();
        };
      }),
  );
  return { emitter, start, stop, order, release: () => releaseStop() };
}

function outcome(promise: Promise<void>) {
  const state: { value?: "resolved"; error?: unknown } = {};
  promise.then(
    () => (state.value = "resolved"),
    (error) => (state.error = error),
  );
  return state;
}

describe("waitForCaptureStart", () => {
  it("resolves on start and leaves nothing behind", async () => {
    const h = harness();
    const controller = new AbortController();
    const result = outcome(waitForCaptureStart(h.emitter, h.start, h.stop, controller.signal));
    h.emitter.emit("start");
    await vi.runAllTimersAsync();
    expect(result.value).toBe("resolved");
    expect(h.emitter.all.get("start") ?? []).toHaveLength(0);
    expect(h.emitter.all.get("error") ?? []).toHaveLength(0);
    expect(vi.getTimerCount()).toBe(0);
    controller.abort();
    h.emitter.emit("error", new Error("late"));
    expect(h.stop).not.toHaveBeenCalled();
  });

  it.each([
    ["an error", (h: ReturnType<typeof harness>) => h.emitter.emit("error", new Error("device gone")), "device gone"],
    ["a stop", (h: ReturnType<typeof harness>) => h.emitter.emit("stop"), "Audio capture stopped"],
    ["the time limit", () => vi.advanceTimersByTime(15_000), "Audio capture start timed out"],
  ])("rejects on %s only after the stop has finished", async (_name, trigger, message) => {
    const h = harness();
    const result = outcome(waitForCaptureStart(h.emitter, h.start, h.stop));
    vi.advanceTimersByTime(14_999);
    await Promise.resolve();
    expect(result.error).toBeUndefined();
    trigger(h);
    await Promise.resolve();
    expect(result.error).toBeUndefined();
    h.release();
    await vi.runAllTimersAsync();
    expect((result.error as Error).message).toBe(message);
    expect(h.order).toEqual(["start", "stop called", "stop done"]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("settles once: a start after a failure changes nothing and stop runs once", async () => {
    const h = harness();
    const result = outcome(waitForCaptureStart(h.emitter, h.start, h.stop));
    h.emitter.emit("error", new Error("first"));
    h.emitter.emit("start");
    h.emitter.emit("error", new Error("second"));
    h.release();
    await vi.runAllTimersAsync();
    expect((result.error as Error).message).toBe("first");
    expect(h.stop).toHaveBeenCalledTimes(1);
  });

  it("abort rejects with an AbortError after stopping; an already aborted signal never starts", async () => {
    const h = harness();
    const controller = new AbortController();
    const result = outcome(waitForCaptureStart(h.emitter, h.start, h.stop, controller.signal, 1_000));
    controller.abort();
    h.release();
    await vi.runAllTimersAsync();
    expect(result.error).toBeInstanceOf(DOMException);
    expect((result.error as DOMException).name).toBe("AbortError");
    expect((result.error as DOMException).message).toBe("Cancelled");
    expect(h.stop).toHaveBeenCalledTimes(1);

    const early = harness();
    const rejected = outcome(waitForCaptureStart(early.emitter, early.start, early.stop, AbortSignal.abort()));
    await vi.runAllTimersAsync();
    expect((rejected.error as DOMException).name).toBe("AbortError");
    expect(early.start).not.toHaveBeenCalled();
    expect(early.stop).not.toHaveBeenCalled();
  });

  it("a throwing start rejects with its error after stopping, even when the stop fails", async () => {
    const emitter = mitt<AudioCaptureEvents>();
    const stop = vi.fn(() => Promise.reject(new Error("stop failed")));
    const result = outcome(
      waitForCaptureStart(
        emitter,
        () => {
          throw new Error("no device");
        },
        stop,
      ),
    );
    await vi.runAllTimersAsync();
    expect((result.error as Error).message).toBe("no device");
    expect(stop).toHaveBeenCalledTimes(1);
  });
});
