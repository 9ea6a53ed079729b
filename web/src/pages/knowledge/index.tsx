export { KnowledgeGroupsPage as default } from "@/features/knowledge";
