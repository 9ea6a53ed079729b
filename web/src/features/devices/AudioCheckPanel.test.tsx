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

let host: FakeHost | null = null;

beforeEach(async () => {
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
});
