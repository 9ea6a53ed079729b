import { afterEach, describe, expect, it } from "vitest";
import { AUDIO_PREFERENCES_KEY, readAudioPreferences } from "./audioPreferences";

afterEach(() => localStorage.clear());

describe("stored audio preferences", () => {
  it.each([
    { stored: '{"sourceMode":2,"systemDeviceId":"s","microphoneDeviceId":"m"}', platform: "linux", expected: { sourceMode: 2, systemDeviceId: "s", microphoneDeviceId: "m" } },
    { stored: '{"sourceMode":1,"systemDeviceId":"s"}', platform: "macos", expected: { sourceMode: 1 } },
    { stored: '{"sourceMode":3,"microphoneDeviceId":""}', platform: "linux", expected: {} },
    { stored: "not json", platform: "linux", expected: {} },
    { stored: "[1,2]", platform: "linux", expected: {} },
  ])("reads $stored on $platform", ({ stored, platform, expected }) => {
    localStorage.setItem(AUDIO_PREFERENCES_KEY, stored);
    expect(readAudioPreferences(platform)).toEqual(expected);
  });
});
