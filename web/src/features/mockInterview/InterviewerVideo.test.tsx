import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { installFakeHost } from "@/platform/fakeHost";
import { INTERVIEWER_VIDEO_URL, InterviewerVideo } from "./InterviewerVideo";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

function mockPlayback(first: () => Promise<void>) {
  let paused = true;
  vi.spyOn(HTMLMediaElement.prototype, "paused", "get").mockImplementation(() => paused);
  const play = vi
    .spyOn(HTMLMediaElement.prototype, "play")
    .mockImplementationOnce(first)
    .mockImplementation(async () => {
      paused = false;
    });
  return play;
}

describe("InterviewerVideo", () => {
  it("when autoplay is refused, logs it and starts at the first click; later clicks leave it playing", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const play = mockPlayback(() => Promise.reject(new DOMException("denied", "NotAllowedError")));
    const { getByTestId } = render(<InterviewerVideo />);
    const video = getByTestId("mock-interviewer-video") as HTMLVideoElement;
    expect(video.loop && video.muted).toBe(true);
    await vi.waitFor(() => expect(warn).toHaveBeenCalledOnce());
    document.body.click();
    document.body.click();
    await vi.waitFor(() => expect(play).toHaveBeenCalledTimes(2));
  });

  it("does not report an aborted start, and stops listening for clicks once gone", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const play = mockPlayback(() => Promise.reject(new DOMException("aborted", "AbortError")));
    const { unmount } = render(<InterviewerVideo />);
    await Promise.resolve();
    unmount();
    document.body.click();
    await new Promise((r) => setTimeout(r, 0));
    expect(warn).not.toHaveBeenCalled();
    expect(play).toHaveBeenCalledOnce();
  });

  it("in the desktop host plays the file from memory and lets it go when unmounted", async () => {
    const host = installFakeHost();
    try {
      mockPlayback(async () => {});
      const fetched = vi.fn(async () => new Response(new Blob(["webm"], { type: "video/webm" })));
      vi.stubGlobal("fetch", fetched);
      const revoke = vi.fn();
      Object.assign(URL, { createObjectURL: vi.fn(() => "blob:brevanto://localhost/video"), revokeObjectURL: revoke });
      const { getByTestId, unmount } = render(<InterviewerVideo />);
      await vi.waitFor(() => expect(getByTestId("mock-interviewer-video").getAttribute("src")).toBe("blob:brevanto://localhost/video"));
      expect(fetched).toHaveBeenCalledWith(INTERVIEWER_VIDEO_URL);
      unmount();
      expect(revoke).toHaveBeenCalledWith("blob:brevanto://localhost/video");
    } finally {
      host.uninstall();
    }
  });
});
