import { describe, expect, it } from "vitest";
import {
  buildDeviceOptions,
  cleanBrowserDeviceLabel,
  deviceSelectValue,
  loadAudioDevices,
  type AudioDeviceEntry,
  type DeviceListSources,
} from "./deviceList";

const browserDevice = (deviceId: string, label: string, kind: MediaDeviceKind = "audioinput") =>
  ({ deviceId, label, kind, groupId: "g", toJSON: () => ({}) }) as MediaDeviceInfo;

const NATIVE = [
  { id: "macos-microphone:alsa_input.usb", name: "USB Mic", source: "microphone", is_default: true },
  { id: "", name: "Nameless", source: "microphone", is_default: false },
  { id: "sys-1", name: "Speakers", source: "system", is_default: true },
];
const BROWSER = [
  browserDevice("default", "Default - USB Headset"),
  browserDevice("communications", "Communications - USB Headset"),
  browserDevice("abc", "USB Headset"),
  browserDevice("cam", "Webcam", "videoinput"),
];

function sources(overrides: Partial<DeviceListSources>): DeviceListSources {
  return {
    isDesktop: false,
    isMac: false,
    listNative: async () => NATIVE,
    enumerateBrowser: async () => BROWSER,
    ...overrides,
  };
}

describe("cleanBrowserDeviceLabel", () => {
  it.each([
    ["Default - USB Headset", "USB Headset"],
    ["默认 - USB Headset", "USB Headset"],
    ["default-USB Headset", "USB Headset"],
    ["DEFAULT  -  USB Headset", "USB Headset"],
    ["USB Headset - Default", "USB Headset - Default"],
    ["Defaulted Mic", "Defaulted Mic"],
  ])("%s → %s", (label, expected) => {
    expect(cleanBrowserDeviceLabel(label)).toBe(expected);
  });
});

describe("loadAudioDevices", () => {
  it("takes the host's microphones on the Mac path, with no system entries and no empty ids", async () => {
    const result = await loadAudioDevices(sources({ isDesktop: true, isMac: true }));
    expect(result).toEqual({
      devices: {
        system: [],
        microphone: [{ id: "macos-microphone:alsa_input.usb", name: "USB Mic", source: "microphone", is_default: true }],
      },
      error: false,
    });
  });

  it("lists the browser's microphones outside the host, without the communications duplicate", async () => {
    const result = await loadAudioDevices(sources({}));
    expect(result.devices.microphone).toEqual([
      { id: "default", name: "USB Headset", is_default: true },
      { id: "abc", name: "USB Headset", is_default: false },
    ]);
    expect(result.devices.system).toEqual([]);
    expect(result.error).toBe(false);
  });

  it("falls back to the browser's microphones when the host lists none, and keeps host system devices off the Mac path", async () => {
    const result = await loadAudioDevices(
      sources({ isDesktop: true, isMac: false, listNative: async () => [NATIVE[2]] }),
    );
    expect(result.devices.system.map((entry) => entry.id)).toEqual(["sys-1"]);
    expect(result.devices.microphone.map((entry) => entry.id)).toEqual(["default", "abc"]);
  });

  it("reports a failing host list as an error and still lists browser microphones", async () => {
    const result = await loadAudioDevices(
      sources({ isDesktop: true, isMac: true, listNative: () => Promise.reject(new Error("no host")) }),
    );
    expect(result.error).toBe(true);
    expect(result.devices.microphone.map((entry) => entry.id)).toEqual(["default", "abc"]);
  });

  it("reports a failing browser enumeration as an error with empty lists", async () => {
    const result = await loadAudioDevices(sources({ enumerateBrowser: () => Promise.reject(new Error("denied")) }));
    expect(result).toEqual({ devices: { system: [], microphone: [] }, error: true });
  });
});

describe("buildDeviceOptions", () => {
  const entries: AudioDeviceEntry[] = [
    { id: "default", name: "USB Headset", is_default: true },
    { id: "abc", name: "USB Headset", is_default: false },
    { id: "def", name: "", is_default: false },
  ];

  it("offers the default named after the default entry, then every device but the default entry", () => {
    expect(buildDeviceOptions(entries, undefined)).toEqual([
      { kind: "default", value: "__default__", defaultName: "USB Headset" },
      { kind: "device", value: "abc", name: "USB Headset", position: 1 },
      { kind: "device", value: "def", name: "", position: 2 },
    ]);
  });

  it("keeps a stored device that is gone as an unavailable option after the default", () => {
    const options = buildDeviceOptions(entries, "unplugged");
    expect(options[1]).toEqual({ kind: "unavailable", value: "unplugged" });
    expect(deviceSelectValue("unplugged")).toBe("unplugged");
  });

  it.each([
    ["no choice", undefined],
    ["the browser's default id", "default"],
  ])("treats %s as the default", (_name, id) => {
    expect(buildDeviceOptions(entries, id).some((option) => option.kind === "unavailable")).toBe(false);
    expect(deviceSelectValue(id)).toBe("__default__");
  });

  it("has an unnamed default when no entry is the default", () => {
    expect(buildDeviceOptions([], undefined)).toEqual([{ kind: "default", value: "__default__", defaultName: undefined }]);
  });
});
