/**
 * The host's screen capture: full-screen and region captures, the periodic
 * capture and triple-click region selection. Every picture, however it was
 * asked for, arrives as one "screenshot-captured" event.
 */
import { invoke, listen, type UnlistenFn } from "./host";

export const SCREENSHOT_CAPTURED_EVENT = "screenshot-captured";
export const TRIPLE_CLICK_STATUS_CHANGED_EVENT = "triple-click-status-changed";

export interface ScreenshotEvent {
  /** The whole JPEG file, one number (0..255) per byte. */
  image_data: number[];
}

export type TripleClickPhase = "inactive" | "ready" | "waiting-second-point" | "capturing" | "error";

export interface TripleClickStatusEvent {
  enabled: boolean;
  monitoring: boolean;
  phase: TripleClickPhase | string;
  message: string | null;
}

export interface CaptureRegion {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

/** Resolves once the capture ran; the picture itself comes by event. */
export async function captureFullscreen(): Promise<void> {
  await invoke<null>("capture_fullscreen");
}

export async function captureRegion(region: CaptureRegion): Promise<void> {
  const { x1, y1, x2, y2 } = region;
  await invoke<null>("capture_region", { x1, y1, x2, y2 });
}

export async function startAutoScreenshotCapture(intervalSeconds: number): Promise<void> {
  await invoke<null>("start_auto_screenshot_capture", { intervalSeconds });
}

export async function stopAutoScreenshotCapture(): Promise<void> {
  await invoke<null>("stop_auto_screenshot_capture");
}

export async function startTripleClickMonitoring(): Promise<void> {
  await invoke<null>("start_triple_click_monitoring");
}

export async function stopTripleClickMonitoring(): Promise<void> {
  await invoke<null>("stop_triple_click_monitoring");
}

export function getTripleClickMonitoringStatus(): Promise<TripleClickStatusEvent> {
  return invoke<TripleClickStatusEvent>("get_triple_click_monitoring_status");
}

export function onScreenshotCaptured(handler: (event: ScreenshotEvent) => void): Promise<UnlistenFn> {
  return listen<ScreenshotEvent>(SCREENSHOT_CAPTURED_EVENT, handler);
}

export function onTripleClickStatusChanged(handler: (status: TripleClickStatusEvent) => void): Promise<UnlistenFn> {
  return listen<TripleClickStatusEvent>(TRIPLE_CLICK_STATUS_CHANGED_EVENT, handler);
}
