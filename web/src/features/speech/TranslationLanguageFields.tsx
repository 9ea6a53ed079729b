import { Languages } from "lucide-react";
import { useId } from "react";
import { useTranslation } from "react-i18next";
import { Label } from "@/components/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { TRANSLATION_LANGUAGES, translationLanguageKey, type TranslationSettings } from "./speechLanguages";

const NONE = "none";

export interface TranslationLanguageFieldsProps {
  value: TranslationSettings;
  onChange: (value: TranslationSettings) => void;
  disabled?: boolean;
  triggerClassName?: string;
}

const FIELDS = [
  { field: "question_translation_language", label: "interview.translation.question", description: "interview.translation.questionDescription" },
  { field: "answer_translation_language", label: "interview.translation.answer", description: "interview.translation.answerDescription" },
] as const;

export function TranslationLanguageFields({ value, onChange, disabled = false, triggerClassName }: TranslationLanguageFieldsProps) {
  const { t } = useTranslation();
  const idBase = useId();
  return (
    <div className="flex flex-col gap-4">
      {FIELDS.map(({ field, label, description }) => {
        const id = `${idBase}-${field}`;
        return (
          <div key={field} className="flex flex-col gap-1.5">
            <Label htmlFor={id} className="flex items-center gap-1.5">
              <Languages className="h-4 w-4" aria-hidden="true" />
              {t(label)}
            </Label>
            <Select
              value={value[field] || NONE}
              disabled={disabled}
              onValueChange={(next) => onChange({ ...value, [field]: next === NONE ? "" : next })}
            >
              <SelectTrigger id={id} className={triggerClassName}>
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                <SelectItem value={NONE}>{t("interview.translation.none")}</SelectItem>
                {TRANSLATION_LANGUAGES.map((code) => (
                  <SelectItem key={code} value={code}>
                    {t(translationLanguageKey(code))}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
            <p className="text-xs text-muted-foreground">{t(description)}</p>
          </div>
        );
      })}
    </div>
  );
}
