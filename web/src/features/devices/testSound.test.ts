import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createTestSound } from "./testSound";

let releaseFetch: () => void;
let play: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  const fetched = new Promise<void>((resolve) => (releaseFetch = resolve));
  vi.stubGlobal(
    "fetch",
    vi.fn(async () => {
      await fetched;
      return new Response(new Blob([new Uint8Array(4)]), { status: 200 });
    }),
  );
  URL.createObjectURL = vi.fn(() => "blob:test-sound");
  URL.revokeObjectURL = vi.fn();
  play = vi.spyOn(HTMLMediaElement.prototype, "play").mockResolvedValue(undefined);
  vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => undefined);
  vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => undefined);
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("createTestSound", () => {
  it("plays the file from memory", async () => {
    const sound = createTestSound("/assets/chime.mp3");
    const playing = sound.play();
    releaseFetch();
    await playing;
    expect(fetch).toHaveBeenCalledWith("/assets/chime.mp3");
    expect(play).toHaveBeenCalledTimes(1);
    expect((play.mock.contexts[0] as HTMLAudioElement).src).toBe("blob:test-sound");
    sound.dispose();
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:test-sound");
  });

  it("does not start when stopped while the file is still loading", async () => {
    const sound = createTestSound("/assets/chime.mp3");
    const playing = sound.play();
    sound.stop();
    releaseFetch();
    await playing;
    expect(play).not.toHaveBeenCalled();
  });
});
