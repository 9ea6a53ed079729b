import type { TFunction } from "i18next";
import type { AudioDeviceSource, DeviceOption } from "./deviceList";

const FALLBACK_KEYS: Record<AudioDeviceSource, string> = {
  system: "interview.audioCheck.systemDeviceFallback",
  microphone: "interview.audioCheck.microphoneDeviceFallback",
};

export const SOURCE_TITLE_KEYS: Record<AudioDeviceSource, string> = {
  system: "interview.audioCheck.systemTitle",
  microphone: "interview.audioCheck.microphoneTitle",
};

/** The default choice, named after the device that is the default right now when one is known. */
export function defaultDeviceLabel(t: TFunction, defaultName: string | undefined): string {
  return defaultName ? t("interview.audioDevices.defaultNamed", { name: defaultName }) : t("interview.audioCheck.defaultDevice");
}

export function deviceOptionLabel(t: TFunction, option: DeviceOption, source: AudioDeviceSource): string {
  switch (option.kind) {
    case "default":
      return defaultDeviceLabel(t, option.defaultName);
    case "unavailable":
      return t("interview.audioDevices.unavailable");
    case "device":
      return option.name || t(FALLBACK_KEYS[source], { index: option.position });
  }
}
