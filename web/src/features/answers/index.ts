export * from "./types";
export { QaMessageCard, CHARGE_PATH, type QaMessageCardProps } from "./QaMessageCard";
export { StoredQaMessageCard } from "./StoredQaMessageCard";
export {
  MessageStoreContext,
  createMessageStore,
  useMessageShells,
  useMessageStore,
  type MessageShell,
  type MessageStore,
} from "./messageStore";
export { FastResponseBadge } from "./FastResponseBadge";
export { ImagePreview } from "./ImagePreview";
export {
  BackToLatestButton,
  useUnreadAnswerCount,
  BACK_TO_LATEST_SUSPEND_MS,
  type BackToLatestButtonProps,
  type UnreadCountOptions,
} from "./UnreadAnswers";
export { useScrollAnchor, type ScrollAnchorOptions } from "./useScrollAnchor";
export { useItemElements } from "./useItemElements";
export { MarkdownContent, preloadMarkdownRenderer, type MarkdownContentProps } from "./markdown/LazyMarkdownContent";
export {
  STREAM_PATCH_FLUSH_MS,
  createStreamMessageHandler,
  createStreamPatchQueue,
  useStreamMessageHandler,
  useStreamPatchQueue,
  streamMessageToPatch,
  type QueueStreamPatch,
  type SetMessages,
  type StreamPatchQueue,
} from "./patchQueue";
export { createAnswerPrefetch, useAnswerPrefetch, type UseAnswerPrefetchOptions } from "./prefetch";
export { normalizeQuestionText, isSameQuestionText } from "./questionText";
export {
  getErrorCode,
  getStreamErrorMessage,
  isInsufficientCreditError,
  parsePendingQuestion,
  parseStreamMessage,
  type PendingQuestion,
} from "./streamErrors";
export { isEventStream, readJsonReply } from "./answerRequest";
export { normalizeToolTrace, hasToolTrace, mergeToolTrace, getToolDisplayStatus, isToolVisible, mergeImageOperations } from "./toolTrace";
export { answerToPlainText, copyAnswerAsText } from "./copyAnswer";
