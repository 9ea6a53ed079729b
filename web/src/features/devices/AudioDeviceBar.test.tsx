import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { toast } from "sonner";
import { i18n } from "@/i18n";
import { installFakeHost, type FakeHost } from "@/platform/fakeHost";
import { AudioDeviceBar } from "./AudioDeviceBar";

const DEVICES = [
  { id: "macos-microphone:usb", name: "USB Mic", source: "microphone", is_default: true },
  { id: "macos-microphone:builtin", name: "Built-in", source: "microphone", is_default: false },
];

let host: FakeHost;

beforeEach(async () => {
  await i18n.changeLanguage("en");
  vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
  host = installFakeHost({ handlers: { list_audio_devices: () => DEVICES } });
});

afterEach(() => {
  host.uninstall();
  vi.restoreAllMocks();
});

async function openMicrophone(onChange: (source: string, id: string | undefined) => Promise<unknown>) {
  render(<AudioDeviceBar showSystem recording={{ system: true, microphone: true }} onChange={onChange} />);
  await waitFor(() => expect(screen.getByTestId("device-chip-microphone-name")).toHaveTextContent("Default (USB Mic)"));
  expect(screen.getByTestId("device-chip-system-name")).toHaveTextContent("App audio (automatic)");
  fireEvent.click(screen.getByTestId("device-chip-microphone"));
  return screen.findByTestId("device-popover-microphone");
}

describe("AudioDeviceBar", () => {
  it("switches to a chosen device and closes", async () => {
    const onChange = vi.fn(async () => undefined);
    await openMicrophone(onChange);
    fireEvent.click(screen.getByRole("button", { name: "Built-in" }));
    await waitFor(() => expect(screen.queryByTestId("device-popover-microphone")).toBeNull());
    expect(onChange).toHaveBeenCalledWith("microphone", "macos-microphone:builtin");
  });

  it("switches to the default without a device id", async () => {
    const onChange = vi.fn(async () => undefined);
    await openMicrophone(onChange);
    fireEvent.click(screen.getByRole("button", { name: "Default (USB Mic)" }));
    await waitFor(() => expect(onChange).toHaveBeenCalledWith("microphone", undefined));
  });

  it("reports a failed switch, stays open and refreshes the list", async () => {
    const error = vi.spyOn(toast, "error").mockImplementation(() => "id");
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await openMicrophone(() => Promise.reject(new Error("device busy")));
    const listed = host.callsOf("list_audio_devices").length;
    await act(async () => {
      fireEvent.click(screen.getByTestId("device-reconnect-microphone"));
    });
    expect(error).toHaveBeenCalledWith(
      "Could not start capture. Check the device connection and recording permission, then select a device and retry.",
    );
    expect(screen.getByTestId("device-popover-microphone")).toBeInTheDocument();
    await waitFor(() => expect(host.callsOf("list_audio_devices").length).toBeGreaterThan(listed));
  });

  it("offers only the automatic entry for system audio in the host", async () => {
    render(<AudioDeviceBar showSystem recording={{ system: true, microphone: true }} onChange={async () => undefined} />);
    fireEvent.click(screen.getByTestId("device-chip-system"));
    const popover = await screen.findByTestId("device-popover-system");
    const entries = popover.querySelectorAll("button[aria-pressed]");
    expect(entries).toHaveLength(1);
    expect(entries[0]).toHaveAttribute("aria-pressed", "true");
    expect(entries[0]).toBeDisabled();
  });
});
