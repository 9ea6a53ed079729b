/**
 * The audio device lists the pickers show: the host's own list where it has one, the browser's
 * enumerated microphones otherwise, and the choices a picker offers for a stored device id.
 */

export type AudioDeviceSource = "system" | "microphone";

export interface AudioDeviceEntry {
  id: string;
  name: string;
  is_default: boolean;
  source?: AudioDeviceSource;
}

export interface AudioDeviceLists {
  system: AudioDeviceEntry[];
  microphone: AudioDeviceEntry[];
}

/** The select value that stands for "whatever the system's default device is". */
export const DEFAULT_DEVICE_VALUE = "__default__";
/** The id browsers give their default device entry. */
export const BROWSER_DEFAULT_DEVICE_ID = "default";
/** A duplicate entry some browsers list for the communications device. */
const BROWSER_COMMUNICATIONS_DEVICE_ID = "communications";

const DEFAULT_LABEL_PREFIX = /^\s*(?:default|默认)\s*-\s*/i;

/** "Default - USB Headset" → "USB Headset": the default entry is labelled by the picker itself. */
export function cleanBrowserDeviceLabel(label: string): string {
  return label.replace(DEFAULT_LABEL_PREFIX, "");
}

export function browserMicrophones(devices: readonly MediaDeviceInfo[]): AudioDeviceEntry[] {
  return devices
    .filter((device) => device.kind === "audioinput" && device.deviceId !== BROWSER_COMMUNICATIONS_DEVICE_ID)
    .map((device) => ({
      id: device.deviceId,
      name: cleanBrowserDeviceLabel(device.label ?? ""),
      is_default: device.deviceId === BROWSER_DEFAULT_DEVICE_ID,
    }));
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

/** The host's answer, with anything that is not a usable entry left out. */
export function parseNativeDevices(value: unknown): AudioDeviceEntry[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord).map((item) => ({
    id: typeof item.id === "string" ? item.id : "",
    name: typeof item.name === "string" ? item.name : "",
    is_default: item.is_default === true,
    source: item.source === "system" || item.source === "microphone" ? item.source : undefined,
  }));
}

export interface DeviceListSources {
  isDesktop: boolean;
  isMac: boolean;
  /** The host's device list; rejects when the host cannot list. */
  listNative(): Promise<unknown>;
  /** The browser's enumerated devices; rejects where enumeration is unavailable. */
  enumerateBrowser(): Promise<readonly MediaDeviceInfo[]>;
}

export interface DeviceListResult {
  devices: AudioDeviceLists;
  error: boolean;
}

/**
 * One refresh of both lists. Failures never throw: they set `error` and the lists fall back
 * (no native entries; no browser entries).
 */
export async function loadAudioDevices(sources: DeviceListSources): Promise<DeviceListResult> {
  let error = false;
  let native: AudioDeviceEntry[] = [];
  if (sources.isDesktop) {
    try {
      native = parseNativeDevices(await sources.listNative());
    } catch {
      error = true;
    }
  }

  let microphone: AudioDeviceEntry[] =
    sources.isDesktop && sources.isMac ? native.filter((entry) => entry.source === "microphone") : [];
  if (microphone.length === 0) {
    try {
      microphone = browserMicrophones(await sources.enumerateBrowser());
    } catch {
      error = true;
    }
  }
  // On the Mac path system audio is the whole machine's output: there is nothing to choose.
  const system = sources.isMac ? [] : native.filter((entry) => entry.source === "system");

  const usable = (entry: AudioDeviceEntry) => entry.id !== "";
  return { devices: { system: system.filter(usable), microphone: microphone.filter(usable) }, error };
}

export function findDefaultEntry(entries: readonly AudioDeviceEntry[]): AudioDeviceEntry | undefined {
  return entries.find((entry) => entry.is_default);
}

/** A stored id of "default" means the same as no choice. */
export function normalizeDeviceChoice(id: string | undefined | null): string | undefined {
  return !id || id === BROWSER_DEFAULT_DEVICE_ID || id === DEFAULT_DEVICE_VALUE ? undefined : id;
}

export type DeviceOption =
  | { kind: "default"; value: typeof DEFAULT_DEVICE_VALUE; defaultName?: string }
  | { kind: "unavailable"; value: string }
  | { kind: "device"; value: string; name: string; position: number };

/**
 * The choices of a device picker: the default first (named after the default entry when there is
 * one), then a stored device that is no longer connected (shown, so the choice is not silently
 * lost, but not selectable again), then every listed device.
 */
export function buildDeviceOptions(entries: readonly AudioDeviceEntry[], currentId: string | undefined): DeviceOption[] {
  const listed = entries.filter((entry) => entry.id !== BROWSER_DEFAULT_DEVICE_ID);
  const options: DeviceOption[] = [
    { kind: "default", value: DEFAULT_DEVICE_VALUE, defaultName: findDefaultEntry(entries)?.name || undefined },
  ];
  const chosen = normalizeDeviceChoice(currentId);
  if (chosen && !entries.some((entry) => entry.id === chosen)) options.push({ kind: "unavailable", value: chosen });
  listed.forEach((entry, index) => options.push({ kind: "device", value: entry.id, name: entry.name, position: index + 1 }));
  return options;
}

/** The picker's value for a stored id. */
export function deviceSelectValue(currentId: string | undefined): string {
  return normalizeDeviceChoice(currentId) ?? DEFAULT_DEVICE_VALUE;
}
