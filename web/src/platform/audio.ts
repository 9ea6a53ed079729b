/**
 * The host's audio capture: the capture commands and the two events that
 * carry a native capture's audio and its failure.
 */
import { invoke, listen, type UnlistenFn } from "./host";

export const NATIVE_AUDIO_DATA_EVENT = "native-audio-data";
export const NATIVE_AUDIO_ERROR_EVENT = "native-audio-error";

export type NativeAudioSource = "system" | "microphone";

export interface StartAudioCaptureArgs {
  /** The host answers an unknown source with an error text, so any text goes through. */
  source: NativeAudioSource | string;
  includeSelfAudio?: boolean | null;
  deviceId?: string | null;
  captureId?: string | null;
}

export interface StopAudioCaptureArgs {
  source: NativeAudioSource | string;
  captureId?: string | null;
}

export interface AudioEndpointStatus {
  available: boolean;
  permission: string;
  device_name: string | null;
  message: string | null;
}

export interface AudioCapabilityStatus {
  platform: string;
  native_supported: boolean;
  system: AudioEndpointStatus;
  microphone: AudioEndpointStatus;
}

export interface AudioDeviceInfo {
  id: string;
  name: string;
  source: "microphone";
  is_default: boolean;
}

/** One piece of captured PCM16 audio, one number per byte. */
export interface NativeAudioPayload {
  source: string;
  data: ArrayLike<number>;
  captureId: string | null;
}

export interface NativeAudioErrorPayload {
  source: string;
  message: string;
  captureId: string | null;
}

/** The arguments are sent exactly as given: callers choose between absent and null. */
export async function startAudioCapture(args: StartAudioCaptureArgs): Promise<void> {
  await invoke<null>("start_audio_capture", { ...args });
}

export async function stopAudioCapture(args: StopAudioCaptureArgs): Promise<void> {
  await invoke<null>("stop_audio_capture", { ...args });
}

export async function startSystemAudioCapture(): Promise<void> {
  await invoke<null>("start_system_audio_capture");
}

export async function stopSystemAudioCapture(): Promise<void> {
  await invoke<null>("stop_system_audio_capture");
}

export function getAudioCapabilityStatus(): Promise<AudioCapabilityStatus> {
  return invoke<AudioCapabilityStatus>("get_audio_capability_status");
}

export function isSystemAudioCaptureSupported(): Promise<boolean> {
  return invoke<boolean>("is_system_audio_capture_supported");
}

export function listAudioDevices(): Promise<AudioDeviceInfo[]> {
  return invoke<AudioDeviceInfo[]>("list_audio_devices");
}

/** Payloads are passed on unchecked; the listener filters by source and capture id. */
export function onNativeAudioData(handler: (payload: NativeAudioPayload) => void): Promise<UnlistenFn> {
  return listen<NativeAudioPayload>(NATIVE_AUDIO_DATA_EVENT, handler);
}

export function onNativeAudioError(handler: (payload: NativeAudioErrorPayload) => void): Promise<UnlistenFn> {
  return listen<NativeAudioErrorPayload>(NATIVE_AUDIO_ERROR_EVENT, handler);
}
