export { HotwordGroupsPage } from "./HotwordGroupsPage";
export { HotwordCreatePage } from "./HotwordCreatePage";
export { HotwordGroupDetailPage } from "./HotwordGroupDetailPage";
export {
  DEFAULT_HOTWORD_MAX_WORDS,
  HOTWORD_FORBIDDEN_CHARS,
  HOTWORD_MAX_LENGTH,
  HOTWORD_SEPARATORS,
  exceedsHotwordLimit,
  mergeHotwordDrafts,
  parseHotwordInput,
  type HotwordDraft,
  type ParsedHotwords,
} from "./hotwordRules";
