import { invoke } from "@/platform/host";

/** The host's audio devices (microphones; system sources where the platform has them). */
export function listAudioDevices(): Promise<unknown> {
  return invoke<unknown>("list_audio_devices");
}
