export {
  getKnowledgeGroupStats,
  normalizeKnowledgeType,
  type KnowledgeGroup,
  type KnowledgeGroupStats,
  type KnowledgeType,
} from "./knowledgeGroups";
export {
  DEFAULT_KNOWLEDGE_MAX_CHARS,
  DEFAULT_KNOWLEDGE_MAX_ITEMS,
  buildKnowledgeItems,
  countCodePoints,
  countQaCodePoints,
  filterAndSortKnowledgeGroups,
  getKnowledgeEmptyState,
  getRemainingKnowledgeSlots,
} from "./knowledgeItems";
export { KnowledgeGroupsPage } from "./KnowledgeGroupsPage";
export { KnowledgeCreatePage } from "./KnowledgeCreatePage";
export { KnowledgeGroupDetailPage } from "./KnowledgeGroupDetailPage";
