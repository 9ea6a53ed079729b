import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { FakeWebSocket } from "./fakeWebSocket";
import { SpeechSocket } from "./speechSocket";
import { transcriptRole, useSpeechTranscriber, type UseSpeechTranscriberOptions } from "./useSpeechTranscriber";

const deps = { createSocket: (url: string) => new SpeechSocket(url, { createSocket: (u) => new FakeWebSocket(u) }) };

beforeEach(() => FakeWebSocket.reset());

function final(wire: FakeWebSocket, text: string) {
  wire.receive({ header: { event: "result-generated" }, payload: { output: { sentence: { text, sentence_end: true } } } });
}

describe("useSpeechTranscriber", () => {
  it.each([
    ["面试官你好", 1],
    ["你好", 2],
  ])("role of %s is %i", (text, role) => {
    expect(transcriptRole(text)).toBe(role);
  });

  it("accumulates finals after startTranscribe and restarts on a new one", () => {
    const onTranscriptEnd = vi.fn();
    const { result } = renderHook(() => useSpeechTranscriber({ languageCode: "zh-CN", onTranscriptEnd, deps }));
    act(() => result.current.preconnectTranscribe());
    const wire = FakeWebSocket.last();
    act(() => {
      wire.open();
      wire.receive({ header: { event: "task-started" } });
      final(wire, "before start ");
      result.current.startTranscribe();
      final(wire, "面试官");
      final(wire, "你好");
      result.current.startTranscribe();
      final(wire, "再见");
    });
    expect(onTranscriptEnd.mock.calls).toEqual([
      ["面试官", 1],
      ["面试官你好", 1],
      ["再见", 2],
    ]);
  });

  it("keeps one transcriber per settings, replaces it when they change and destroys it on unmount", () => {
    const onStop = vi.fn();
    const { result, rerender, unmount } = renderHook((props: UseSpeechTranscriberOptions) => useSpeechTranscriber(props), {
      initialProps: { languageCode: "en-US", recordId: 1, onStop, deps },
    });
    act(() => result.current.preconnectTranscribe());
    rerender({ languageCode: "en-US", recordId: 1, onStop: vi.fn(), deps });
    act(() => result.current.preconnectTranscribe());
    expect(FakeWebSocket.created).toHaveLength(1);

    rerender({ languageCode: "zh-CN", recordId: 1, onStop, deps });
    act(() => result.current.preconnectTranscribe());
    expect(FakeWebSocket.created).toHaveLength(2);
    expect(FakeWebSocket.created[0]!.closeCalls).toBe(1);

    unmount();
    expect(FakeWebSocket.created[1]!.closeCalls).toBe(1);
    expect(onStop).not.toHaveBeenCalled();
  });

  it("sendAudio never throws", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const broken = { createSocket: () => { throw new Error("no sockets here"); } };
    const { result } = renderHook(() => useSpeechTranscriber({ deps: broken }));
    expect(() => result.current.sendAudio(new Int8Array(4))).not.toThrow();
    expect(error).toHaveBeenCalledWith("Failed to send audio:", expect.any(Error));
  });
});
