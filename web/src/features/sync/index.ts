export {
  COMMAND_ID_LIMIT,
  DEVICE_REPLACED_CLOSE_CODE,
  NORMAL_CLOSE_CODE,
  NORMAL_CLOSE_REASON,
  OUTPUT_LIMIT_CODE,
  RECORD_ENDED_CLOSE_CODE,
  SHORT_TOKEN_CACHE_MS,
  applyImageCollection,
  isDeviceReplacedMessage,
  parseImageCollection,
  parseRecordEnded,
  parseRemoteScreenshotCommand,
  parseSyncCommand,
  parseSyncSystemError,
  rememberCommandId,
  type ImageCollection,
  type RecordEnded,
  type SyncCommand,
  type SyncMessage,
  type SyncSystemError,
  type TerminalReason,
} from "./syncProtocol";
export {
  BASE_RECONNECT_DELAY_MS,
  CLIENT_PING_INTERVAL_MS,
  CONNECTION_TIMEOUT_MS,
  LIVENESS_CHECK_INTERVAL_MS,
  LIVENESS_LIMIT_MS,
  MAX_RECONNECT_DELAY_MS,
  SessionSyncClient,
  reconnectDelay,
  type SessionSyncClientConfig,
  type SyncClientEnvironment,
  type SyncSocket,
} from "./sessionSyncClient";
export { getSyncShortToken, sendSyncCommand, type ScrollAction, type SyncCommandBody, type SyncCommandReply } from "./syncApi";
export { buildSyncLink, buildSyncUrl, fetchSyncLink, isHttpUrl, type SyncUrlInput } from "./syncLink";
export { SyncLinkDialog, type SyncLinkDialogProps } from "./SyncLinkDialog";
export { SessionSyncButton, type SessionSyncButtonProps } from "./SessionSyncButton";
export {
  SessionSyncHost,
  ShortTokenCache,
  shouldConnectHost,
  type HostConnectConditions,
  type SessionSyncHostPorts,
} from "./sessionSyncHost";
export { useSessionSyncHost, type SessionSyncHostControls, type SessionSyncHostInput } from "./useSessionSyncHost";
export { deviceReplacedTexts } from "./syncTexts";
export { SyncViewerPage } from "./viewer/SyncViewerPage";
export { SyncViewerScreen, type SyncViewerScreenProps } from "./viewer/SyncViewerScreen";
export { createSyncApiClient, isUnauthorizedError, SHORT_TOKEN_HEADER } from "./viewer/syncApiClient";
export {
  findOutputLimitSession,
  formatOutlineLabel,
  toSyncErrorBanner,
  type SessionItem,
  type StreamChunk,
  type SyncErrorBanner,
} from "./viewer/viewerModel";
export { getScrollableAncestors, scrollDocumentBy, scrollElementBy } from "./viewer/viewerScroll";
