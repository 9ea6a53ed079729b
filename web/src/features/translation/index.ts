export {
  TRANSLATION_CAPABILITY_TIMEOUT_MS,
  TRANSLATION_PROTOCOL_VERSION,
  TranslationCapabilityError,
  checkTranslationCapabilities,
  toTranslationCapabilityError,
  wantsTranslation,
  withTranslationCapabilityCheck,
  type TranslationCapabilityReason,
  type TranslationLanguages,
} from "./translationCapabilities";
export {
  TRANSLATION_KINDS,
  isTranslationResult,
  translationCacheKey,
  translationSegmentKey,
  type TranslationKind,
  type TranslationResult,
  type TranslationSettings,
} from "./translationResult";
export {
  TRANSLATION_LENGTH_LIMITS,
  splitTranslationSegments,
  translationLengthLimit,
  translationSegments,
} from "./translationSegments";
export {
  StaleTranslationError,
  TRANSLATION_STREAM_PATH,
  TranslationFailure,
  TranslationStreamError,
  readTranslationEvents,
  streamTranslation,
  type TranslationRequest,
} from "./translationStream";
export { MAX_ACTIVE_TRANSLATIONS, TranslationStore, type TranslationRecord } from "./translationStore";
export {
  TRANSLATION_UPDATE_EVENT,
  dispatchTranslationUpdate,
  type TranslationUpdateDetail,
  type TranslationUpdateType,
} from "./translationUpdates";
export { TranslationProvider, useTranslationContext, type TranslationProviderProps } from "./TranslationProvider";
export { TranslationView, type TranslationViewProps } from "./TranslationView";
