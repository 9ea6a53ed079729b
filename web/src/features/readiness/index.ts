export { PreStartCheck, type PreStartCheckProps } from "./PreStartCheck";
export { ReadinessNotice, type ReadinessNoticeProps } from "./ReadinessNotice";
export {
  getReadinessReasons,
  readinessNoticeSchema,
  type ReadinessNoticeReply,
  type ReadinessReason,
} from "./readinessNotice";
export { getReadinessNoticeQueryKey, useReadinessNotice } from "./readinessQuery";
