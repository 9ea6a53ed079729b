export {
  getKnowledgeGroupStats,
  normalizeKnowledgeType,
  type KnowledgeGroup,
  type KnowledgeGroupStats,
  type KnowledgeType,
} from "./knowledgeGroups";
