export { WrittenTestPage } from "./WrittenTestPage";
export { StartWrittenTestModal } from "./StartWrittenTestModal";
export {
  useStartWrittenTestModal,
  startWrittenTestModal,
  START_WRITTEN_TEST_MODAL_KEY,
  type StartWrittenTestModalProps,
} from "./useStartWrittenTestModal";
export {
  uploadScreenshot,
  isHttpImageUrl,
  SCREENSHOT_UPLOAD_TIMEOUT_MS,
  UPLOAD_NOT_CONFIRMED,
  type ScreenshotPoster,
} from "./screenshotUpload";
export { getMultiImageSubmitState, type MultiImageSubmitState, type MultiImageSubmitType } from "./multiImageSubmitState";
export { startAutoScreenshotCapture, stopAutoScreenshotCapture } from "./autoScreenshotCapture";
export {
  buildCreateWrittenTestBody,
  writtenTestSessionTarget,
  WRITTEN_TEST_RECORD_TYPE,
  type StartWrittenTestValues,
} from "./startWrittenTestForm";
