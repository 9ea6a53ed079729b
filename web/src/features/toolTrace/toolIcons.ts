import { Calculator, Code2, Globe, Image, Library, type LucideIcon } from "lucide-react";
import type { ToolId } from "@/features/answers";

export const TOOL_ICONS: Record<ToolId, LucideIcon> = {
  web_search: Globe,
  image_process: Image,
  calculator: Calculator,
  code_interpreter: Code2,
  knowledge_recall: Library,
};
