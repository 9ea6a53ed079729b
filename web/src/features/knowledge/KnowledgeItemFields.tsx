import { useTranslation } from "react-i18next";
import { Input } from "@/components/ui/input";
import { Textarea } from "@/components/ui/textarea";
import { countCodePoints, countQaCodePoints, cutToUnits } from "./knowledgeItems";

export interface KnowledgeItemFieldsProps {
  kind: "qa" | "chunk";
  question: string;
  answer: string;
  maxChars: number;
  onChange: (question: string, answer: string) => void;
}

/**
 * The texts of one item. Fields stop at the limit in UTF-16 units like a maximum length, without
 * leaving half an emoji; the saving check counts code points.
 */
export function KnowledgeItemFields({ kind, question, answer, maxChars, onChange }: KnowledgeItemFieldsProps) {
  const { t } = useTranslation();
  if (kind === "chunk") {
    return (
      <div className="space-y-1">
        <Textarea
          rows={8}
          value={answer}
          placeholder={t("knowledge.detail.documentContentPlaceholder")}
          aria-label={t("knowledge.detail.documentContentPlaceholder")}
          onChange={(e) => onChange("", cutToUnits(e.target.value, maxChars))}
        />
        <div className="flex justify-between text-xs text-muted-foreground">
          <span>{t("knowledge.detail.documentLengthWarning", { limit: maxChars })}</span>
          <span>
            {answer.length}/{maxChars}
          </span>
        </div>
      </div>
    );
  }
  const total = countQaCodePoints(question, answer);
  return (
    <div className="space-y-2">
      <Input
        value={question}
        placeholder={t("knowledge.detail.questionPlaceholder")}
        aria-label={t("knowledge.detail.questionPlaceholder")}
        onChange={(e) => onChange(cutToUnits(e.target.value, maxChars), answer)}
      />
      <div className="text-right text-xs text-muted-foreground">
        {question.length}/{maxChars}
      </div>
      <Textarea
        rows={6}
        value={answer}
        placeholder={t("knowledge.detail.answerPlaceholder")}
        aria-label={t("knowledge.detail.answerPlaceholder")}
        onChange={(e) => onChange(question, cutToUnits(e.target.value, maxChars))}
      />
      <div className="flex justify-between text-xs text-muted-foreground">
        <span>{t("knowledge.detail.lengthWarning", { limit: maxChars })}</span>
        <span className={total > maxChars ? "text-destructive" : undefined}>
          {total}/{maxChars}
        </span>
      </div>
    </div>
  );
}

/** The saving check of an item: blank texts, then the character limit in code points. */
export function checkKnowledgeItem(kind: "qa" | "chunk", question: string, answer: string, maxChars: number): "blank" | "tooLong" | null {
  if (kind === "qa" ? !question.trim() || !answer.trim() : !answer.trim()) return "blank";
  const length = kind === "qa" ? countQaCodePoints(question, answer) : countCodePoints(answer.trim());
  return length > maxChars ? "tooLong" : null;
}
