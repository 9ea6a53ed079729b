import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { render, screen, waitFor } from "@testing-library/react";
import { QuestionSource } from "@/api/enums";
import { i18n } from "@/i18n";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { AudioCheckPanel } from "./AudioCheckPanel";

// The panel's rules are the runner's (tested on their own); here only what it draws matters.
vi.mock("./testSound", () => ({
  createTestSound: () => ({ play: async () => undefined, stop: () => undefined, onEnded: () => () => undefined, dispose: () => undefined }),
}));

const NATIVE_DEVICES = [
  { id: "macos-microphone:usb", name: "USB Mic", source: "microphone", is_default: true },
  { id: "macos-microphone:builtin", name: "", source: "microphone", is_default: false },
];

// Captures that only record how they were started and stopped.
const captures = vi.hoisted(() => [] as { mode?: string; options?: unknown; stopped: boolean }[]);
vi.mock("@/features/audio", async (importOriginal) => {
  const actual = await importOriginal<typeof import("@/features/audio")>();
  const { default: mitt } = await import("mitt");
  class RecordingCapture {
    readonly emitter = mitt();
    private readonly record: { mode?: string; options?: unknown; stopped: boolean } = { stopped: false };
    constructor() {
      captures.push(this.record);
    }
    start(mode: string, options: unknown) {
      Object.assign(this.record, { mode, options });
    }
    async stop() {
      this.record.stopped = true;
    }
  }
  return { ...actual, AudioCapture: RecordingCapture };
});

let host: FakeHost | null = null;

beforeEach(async () => {
  captures.length = 0;
  await i18n.changeLanguage("en");
  vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
});

afterEach(() => {
  host?.uninstall();
  host = null;
  vi.restoreAllMocks();
});

describe("AudioCheckPanel", () => {
  it("in the host, shows system audio as automatic and lists the host's microphones", async () => {
    host = installFakeHost({ handlers: { list_audio_devices: () => NATIVE_DEVICES } });
    render(
      <AudioCheckPanel
        sourceMode={QuestionSource.QuestionSourceSystemVolume}
        onSystemDeviceChange={() => undefined}
        onMicrophoneDeviceChange={() => undefined}
      />,
    );
    expect(screen.getByTestId("system-device-automatic")).toHaveTextContent("App audio (automatic)");
    expect(screen.queryByTestId("device-select-system")).toBeNull();
    await waitFor(() => expect(screen.getByTestId("device-select-microphone")).toHaveTextContent("Default (USB Mic)"));
    expect(screen.getByTestId("audio-check-system")).toHaveAttribute("data-status", "idle");
    expect(screen.getByTestId("audio-check-microphone")).toBeInTheDocument();
    expect(screen.getByText("Optional")).toBeInTheDocument();
  });

  it("keeps a stored microphone that is gone selected, as an unavailable device", async () => {
    host = installFakeHost({ handlers: { list_audio_devices: () => NATIVE_DEVICES } });
    render(
      <AudioCheckPanel
        sourceMode={QuestionSource.QuestionSourceMicrophone}
        microphoneDeviceId="macos-microphone:unplugged"
        onMicrophoneDeviceChange={() => undefined}
      />,
    );
    await waitFor(() => expect(host?.callsOf("list_audio_devices").length).toBeGreaterThan(0));
    expect(screen.getByTestId("device-select-microphone")).toHaveTextContent("Unavailable device");
    expect(screen.queryByTestId("audio-check-system")).toBeNull();
  });

  it("without a change callback shows no picker for that source", () => {
    host = installFakeHost({ handlers: { list_audio_devices: () => NATIVE_DEVICES } });
    render(<AudioCheckPanel sourceMode={QuestionSource.QuestionSourceMicrophone} showHeader={false} />);
    expect(screen.queryByTestId("device-select-microphone")).toBeNull();
    expect(screen.queryByText("Optional")).toBeNull();
  });

  it("starts a test once each time autoStart is set, also under development double effects", async () => {
    host = installFakeHost({ handlers: { list_audio_devices: () => NATIVE_DEVICES } });
    const panel = (autoStart?: "microphone", microphoneDeviceId?: string) => (
      <StrictMode>
        <AudioCheckPanel sourceMode={QuestionSource.QuestionSourceMicrophone} autoStart={autoStart} microphoneDeviceId={microphoneDeviceId} />
      </StrictMode>
    );
    const view = render(panel("microphone", "macos-microphone:usb"));
    const row = screen.getByTestId("audio-check-microphone");
    await waitFor(() => expect(row).toHaveAttribute("data-status", "checking"));
    expect(screen.getByTestId("audio-check-microphone-toggle")).toHaveTextContent("Stop test");
    const running = captures.filter((capture) => !capture.stopped);
    expect(running).toEqual([{ mode: "user_media", options: { deviceId: "macos-microphone:usb" }, stopped: false }]);

    // Another device makes the result stale: the test stops and the row is reset.
    view.rerender(panel("microphone", "macos-microphone:builtin"));
    await waitFor(() => expect(row).toHaveAttribute("data-status", "idle"));
    expect(captures.every((capture) => capture.stopped)).toBe(true);

    // Clearing autoStart re-arms it.
    view.rerender(panel(undefined, "macos-microphone:builtin"));
    view.rerender(panel("microphone", "macos-microphone:builtin"));
    await waitFor(() => expect(row).toHaveAttribute("data-status", "checking"));

    view.unmount();
    expect(captures.every((capture) => capture.stopped)).toBe(true);
  });
});
