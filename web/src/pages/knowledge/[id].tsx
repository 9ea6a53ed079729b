export { KnowledgeGroupDetailPage as default } from "@/features/knowledge";
