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
