export { ConnectionNotice, type ConnectionNoticeProps } from "./ConnectionNotice";
export { ConnectionMonitor, connectionMonitor, type ConnectionStatus } from "./connectionMonitor";
export { notifyFailure } from "./notifyFailure";
export {
  describeFailure,
  failureKind,
  failureToastId,
  isConnectionFailure,
  isFetchNetworkFailure,
  type FailureKind,
  type RequestFailure,
} from "./requestFailure";
export { useConnectionRestored, useConnectionState } from "./useConnectionState";
