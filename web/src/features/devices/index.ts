export { AUDIO_SIGNAL_THRESHOLD, computeAudioLevel, smoothAudioLevel } from "./audioLevel";
export {
  DEFAULT_DEVICE_VALUE,
  normalizeDeviceChoice,
  type AudioDeviceEntry,
  type AudioDeviceLists,
  type AudioDeviceSource,
} from "./deviceList";
export { NO_SIGNAL_TIMEOUT_MS, type CheckSource, type CheckStatus } from "./audioCheck";
export { useAudioDevices, type AudioDevicesState } from "./useAudioDevices";
export { LevelMeter, type LevelMeterProps } from "./LevelMeter";
export { AudioCheckPanel, type AudioCheckPanelProps } from "./AudioCheckPanel";
export { AudioCheckDialog, type AudioCheckDialogProps } from "./AudioCheckDialog";
export { AudioDeviceBar, type AudioDeviceBarHandle, type AudioDeviceBarProps } from "./AudioDeviceBar";
export { AudioLevelMeters, type AudioLevelMetersHandle, type AudioLevelMetersProps } from "./AudioLevelMeters";
