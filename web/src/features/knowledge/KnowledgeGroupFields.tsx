import { useTranslation } from "react-i18next";
import { FileText, MessagesSquare } from "lucide-react";
import { Input } from "@/components/ui/input";
import { mergeClassNames } from "@/lib/utils";
import type { KnowledgeType } from "./knowledgeGroups";

const PRESETS = ["technical", "product", "campus"] as const;

export interface KnowledgeGroupFieldsProps {
  name: string;
  type: KnowledgeType;
  onNameChange: (name: string) => void;
  onTypeChange: (type: KnowledgeType) => void;
  /** Enter in the name field. */
  onSubmit?: () => void;
}

/** Name, type and preset names of a new knowledge base; the dialog and the phone page share them. */
export function KnowledgeGroupFields({ name, type, onNameChange, onTypeChange, onSubmit }: KnowledgeGroupFieldsProps) {
  const { t } = useTranslation();
  return (
    <div className="space-y-4">
      <Input
        autoFocus
        autoComplete="off"
        enterKeyHint="done"
        maxLength={100}
        value={name}
        placeholder={t("knowledge.groupNamePlaceholder")}
        aria-label={t("knowledge.groupNamePlaceholder")}
        onChange={(e) => onNameChange(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter" && !e.nativeEvent.isComposing) onSubmit?.();
        }}
      />
      <div className="flex flex-wrap gap-2">
        {PRESETS.map((preset) => (
          <button
            key={preset}
            type="button"
            className="rounded-full border px-3 py-1 text-xs text-muted-foreground hover:bg-muted"
            onClick={() => onNameChange(t(`knowledge.dialog.presets.${preset}`))}
          >
            {t(`knowledge.dialog.presets.${preset}`)}
          </button>
        ))}
      </div>
      <div role="radiogroup" className="grid gap-2 sm:grid-cols-2">
        {(["qa", "document"] as const).map((value) => (
          <button
            key={value}
            type="button"
            role="radio"
            aria-checked={type === value}
            onClick={() => onTypeChange(value)}
            className={mergeClassNames(
              "rounded-lg border p-3 text-left transition-colors",
              type === value ? "border-primary bg-primary/5" : "hover:bg-muted",
            )}
          >
            <div className="flex items-center gap-2 font-medium">
              {value === "qa" ? <MessagesSquare className="size-4" /> : <FileText className="size-4" />}
              {t(`knowledge.types.${value}`)}
            </div>
            <p className="mt-1 text-xs text-muted-foreground">
              {t(value === "qa" ? "knowledge.dialog.typeQaDescription" : "knowledge.dialog.typeDocumentDescription")}
            </p>
            <p className="mt-1 text-xs text-muted-foreground">
              {t(value === "qa" ? "knowledge.dialog.typeQaFormats" : "knowledge.dialog.typeDocumentFormats")}
            </p>
          </button>
        ))}
      </div>
    </div>
  );
}
