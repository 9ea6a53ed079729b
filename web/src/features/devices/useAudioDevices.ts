import { useCallback, useEffect, useRef, useState } from "react";
import { isMacLikeHost } from "@/features/audio";
import { isDesktopShell } from "@/platform/host";
import { listAudioDevices } from "@/platform/audio";
import { loadAudioDevices, type AudioDeviceLists } from "./deviceList";

export interface AudioDevicesState {
  devices: AudioDeviceLists;
  loading: boolean;
  error: boolean;
  refresh(): Promise<void>;
  isMac: boolean;
  isDesktop: boolean;
}

const EMPTY: AudioDeviceLists = { system: [], microphone: [] };

function browserIsMac(): boolean {
  return typeof navigator !== "undefined" && String(navigator.platform ?? "").toLowerCase().includes("mac");
}

async function enumerateBrowser(): Promise<readonly MediaDeviceInfo[]> {
  const media = typeof navigator !== "undefined" ? navigator.mediaDevices : undefined;
  if (!media?.enumerateDevices) throw new Error("Device enumeration is not available");
  return media.enumerateDevices();
}

/**
 * The system-audio and microphone lists, refreshed on mount, when devices come and go and when
 * the window regains focus. Refreshes may overlap; only the latest one writes its result.
 */
export function useAudioDevices(): AudioDevicesState {
  const [isDesktop] = useState(isDesktopShell);
  // Inside the host the Linux build takes the Mac path: one system source, native microphone ids.
  const [isMac] = useState(() => (isDesktop ? isMacLikeHost() : browserIsMac()));
  const [devices, setDevices] = useState<AudioDeviceLists>(EMPTY);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState(false);
  const latest = useRef(0);

  const refresh = useCallback(async () => {
    const sequence = ++latest.current;
    setLoading(true);
    const result = await loadAudioDevices({ isDesktop, isMac, listNative: listAudioDevices, enumerateBrowser });
    if (sequence !== latest.current) return;
    setDevices(result.devices);
    setError(result.error);
    setLoading(false);
  }, [isDesktop, isMac]);

  useEffect(() => {
    void refresh();
    const onChange = () => void refresh();
    const media = typeof navigator !== "undefined" ? navigator.mediaDevices : undefined;
    media?.addEventListener?.("devicechange", onChange);
    window.addEventListener("focus", onChange);
    return () => {
      media?.removeEventListener?.("devicechange", onChange);
      window.removeEventListener("focus", onChange);
      // A refresh still running when the component goes away must not write.
      latest.current++;
    };
  }, [refresh]);

  return { devices, loading, error, refresh, isMac, isDesktop };
}
