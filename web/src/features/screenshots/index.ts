export {
  ScreenshotController,
  TRIGGER_GUARD_MS,
  MULTI_IMAGE_COOLDOWN_MS,
  CAPTURE_EVENT_TIMEOUT_MS,
  AUTO_SCREENSHOT_LEVEL,
  SCREENSHOT_MARKS,
  type CaptureKind,
  type ScreenshotContext,
  type ScreenshotControllerPorts,
  type ScreenshotSnapshot,
} from "./screenshotController";
export { useScreenshotSession, NARROW_SESSION_QUERY, type ScreenshotSession, type ScreenshotSessionInput } from "./useScreenshotSession";
export { ScreenshotToolbar, CLIENT_DOWNLOAD_PATH, type ScreenshotToolbarProps, type ScreenshotShortcutTexts } from "./ScreenshotToolbar";
export { TripleClickStatusPill } from "./TripleClickStatusPill";
export {
  TripleClickMonitor,
  tripleClickPill,
  tripleClickPermissionPill,
  readTripleClickStatus,
  INACTIVE_STATUS,
  PERMISSION_GRANTED,
  PERMISSION_REQUIRED,
  type TripleClickStatus,
  type TripleClickMonitorPorts,
  type PillView,
  type PillTone,
} from "./tripleClick";
export {
  buildVisionToolFlags,
  postVisionStream,
  runVisionRequest,
  TOOLS_OFF,
  VISION_STREAM_PATH,
  type ToolSwitches,
  type VisionRequestBody,
} from "./visionRequest";
export { isAllowedImageSource, screenshotQuestionHtml, SCREENSHOT_ALT_TEXT, MULTI_IMAGE_QUESTION } from "./screenshotQuestion";
