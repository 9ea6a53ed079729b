export { KnowledgeCreatePage as default } from "@/features/knowledge";
