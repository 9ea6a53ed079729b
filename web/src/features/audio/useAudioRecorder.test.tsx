import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { useAudioRecorder } from "./useAudioRecorder";

vi.mock("./workletUrl", () => ({ PCM_WORKLET_URL: "/pcm-worklet.js", PCM_PROCESSOR_NAME: "my-processor" }));

let host: FakeHost | null = null;
afterEach(() => {
  host?.uninstall();
  host = null;
});

async function flush() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

describe("useAudioRecorder", () => {
  it("forwards events to the latest callbacks, tracks isRecording and stops on unmount", async () => {
    host = installFakeHost();
    const first = vi.fn();
    const second = vi.fn();
    const onStop = vi.fn();
    const { result, rerender, unmount } = renderHook((props: { onData: (c: Int8Array) => void }) =>
      useAudioRecorder({ onData: props.onData, onStop }),
      { initialProps: { onData: first } },
    );
    await act(async () => {
      await result.current.startRecordAndWait("display_media");
    });
    expect(result.current.isRecording).toBe(true);
    const { captureId } = host.callsOf("start_audio_capture")[0]!.args as { captureId: string };

    rerender({ onData: second });
    act(() => {
      host!.deliver("native-audio-data", { source: "system", captureId, data: new Array(6400).fill(1) });
    });
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);

    unmount();
    await flush();
    // The component is gone, so its callbacks are not called; the host capture still ends.
    expect(onStop).not.toHaveBeenCalled();
    expect(host.callsOf("stop_audio_capture")).toHaveLength(1);
  });

  it("startRecordAndWait rejects with the capture's error and leaves isRecording false", async () => {
    host = installFakeHost({ handlers: { start_audio_capture: () => { throw "no monitor source"; } } });
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const onError = vi.fn();
    const { result } = renderHook(() => useAudioRecorder({ onError }));
    let caught: unknown;
    await act(async () => {
      await result.current.startRecordAndWait("display_media").catch((error) => (caught = error));
    });
    expect(caught).toBe("no monitor source");
    expect(onError).toHaveBeenCalledWith("no monitor source");
    expect(result.current.isRecording).toBe(false);
  });
});
