import { useState, type ReactNode } from "react";
import { Plus } from "lucide-react";
import { useFormContext, useWatch } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { FormControl, FormDescription, FormField, FormItem, FormLabel, FormMessage } from "@/components/ui/form";
import { Input } from "@/components/ui/input";
import { Select, SelectContent, SelectItem, SelectSeparator, SelectTrigger, SelectValue } from "@/components/ui/select";
import { Textarea } from "@/components/ui/textarea";
import { SpeechLanguageLabel, TranslationLanguageFields } from "@/features/speech";
import { mergeClassNames } from "@/lib/utils";
import {
  CREATE_NEW_OPTION,
  LOADING_OPTION,
  NONE_OPTION,
  readSelectChoice,
  type StartInterviewValues,
} from "./startInterviewForm";
import type { StartInterviewOptions } from "./useStartInterviewOptions";
import { AdvancedSection, CompanyPositionFields } from "./companyPositionFields";

export type StartFormVariant = "dialog" | "page";
export type CreateNewTarget = "/resume" | "/knowledge" | "/hotwords";

interface IdSelectEntry {
  id: number;
  name: string;
  detail?: string;
}

interface IdSelectProps {
  value: number | undefined;
  onChange: (id: number | undefined) => void;
  onCreateNew: () => void;
  entries: IdSelectEntry[];
  loading?: boolean;
  placeholder: string;
  noneLabel: string;
  createNewLabel: string;
  testId: string;
  disabled?: boolean;
}

/**
 * A select over the account's own records with "none" first and "create new" last. An empty
 * field shows "none" muted; a chosen id that is not (yet) listed shows the placeholder.
 */
function IdSelect({
  value,
  onChange,
  onCreateNew,
  entries,
  loading = false,
  placeholder,
  noneLabel,
  createNewLabel,
  testId,
  disabled,
}: IdSelectProps) {
  const { t } = useTranslation();
  const listed = value !== undefined && entries.some((entry) => entry.id === value);
  const selectValue = loading ? "" : value === undefined ? NONE_OPTION : listed ? String(value) : "";
  return (
    <Select
      value={selectValue}
      disabled={disabled}
      onValueChange={(choice) => {
        const read = readSelectChoice(choice);
        if (read.kind === "createNew") onCreateNew();
        else onChange(read.kind === "set" ? read.id : undefined);
      }}
    >
      <FormControl>
        <SelectTrigger
          data-testid={testId}
          className={mergeClassNames((selectValue === NONE_OPTION || selectValue === "") && "text-muted-foreground")}
        >
          <SelectValue placeholder={placeholder} />
        </SelectTrigger>
      </FormControl>
      <SelectContent>
        {loading ? (
          <SelectItem value={LOADING_OPTION} disabled>
            {t("interview.startModal.resumeLoading")}
          </SelectItem>
        ) : (
          <>
            <SelectItem value={NONE_OPTION}>{noneLabel}</SelectItem>
            {entries.map((entry) => (
              <SelectItem key={entry.id} value={String(entry.id)} description={entry.detail}>
                {entry.name}
              </SelectItem>
            ))}
            <SelectSeparator />
            <SelectItem value={CREATE_NEW_OPTION}>
              <span className="inline-flex items-center gap-1.5">
                <Plus className="h-4 w-4" aria-hidden="true" />
                {createNewLabel}
              </span>
            </SelectItem>
          </>
        )}
      </SelectContent>
    </Select>
  );
}

interface FieldsProps {
  options: StartInterviewOptions;
  variant: StartFormVariant;
  onCreateNew: (target: CreateNewTarget) => void;
  disabled?: boolean;
}

/** Company, position and interview language. */
export function BasicFields({ options, disabled }: Pick<FieldsProps, "options" | "disabled">) {
  const { t } = useTranslation();
  const form = useFormContext<StartInterviewValues>();
  return (
    <>
      <CompanyPositionFields
        texts="interview.startModal"
        companyDescription={t("interview.startModal.companyDescription")}
        companyTestId="start-company"
        disabled={disabled}
      />
      <FormField
        control={form.control}
        name="language_name"
        render={({ field }) => {
          const offered = options.languages.find((language) => language.value === field.value);
          return (
            <FormItem>
              <FormLabel>{t("interview.startModal.language")}</FormLabel>
              <Select value={field.value} onValueChange={field.onChange} disabled={disabled}>
                <FormControl>
                  <SelectTrigger data-testid="start-language">
                    <SelectValue placeholder={t("interview.startModal.languagePlaceholder")}>
                      {/* A stored name the list no longer offers is shown as it is. */}
                      {offered ? <SpeechLanguageLabel code={offered.code} label={offered.label} /> : field.value || undefined}
                    </SelectValue>
                  </SelectTrigger>
                </FormControl>
                <SelectContent>
                  {options.languages.map((language) => (
                    <SelectItem key={language.code} value={language.value}>
                      <SpeechLanguageLabel code={language.code} label={language.label} />
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
              <FormMessage />
            </FormItem>
          );
        }}
      />
    </>
  );
}

function FieldBlock({ label, description, children }: { label: string; description: string; children: ReactNode }) {
  return (
    <FormItem>
      <FormLabel>{label}</FormLabel>
      {children}
      <FormDescription>{description}</FormDescription>
      <FormMessage />
    </FormItem>
  );
}

/** Resume, knowledge base, hot words, job description, response style and translation, folded at first. */
export function AdvancedFields({ options, variant, onCreateNew, disabled }: FieldsProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const form = useFormContext<StartInterviewValues>();
  const [questionLanguage, answerLanguage] = useWatch({
    control: form.control,
    name: ["question_translation_language", "answer_translation_language"],
  });
  const counts = variant === "dialog";

  return (
    <AdvancedSection
      open={open}
      onOpenChange={setOpen}
      label={t("interview.startModal.advancedSettings")}
      testId="start-advanced"
      className={mergeClassNames(variant === "dialog" && "rounded-xl border")}
    >
        <div className={mergeClassNames("flex flex-col gap-4 pb-4 pt-3", variant === "dialog" ? "border-t px-3" : "px-0")}>
          <FormField
            control={form.control}
            name="resume_id"
            render={({ field }) => (
              <FieldBlock label={t("interview.startModal.resume")} description={t("interview.startModal.resumeDescription")}>
                <IdSelect
                  value={field.value}
                  onChange={field.onChange}
                  onCreateNew={() => onCreateNew("/resume")}
                  entries={options.resumes}
                  loading={options.resumesLoading}
                  placeholder={
                    variant === "dialog" && options.resumesLoading
                      ? t("interview.startModal.resumeLoading")
                      : t("interview.startModal.resumePlaceholder")
                  }
                  noneLabel={t("interview.startModal.resumeNone")}
                  createNewLabel={t("interview.startModal.resumeCreateNew")}
                  testId="start-resume"
                  disabled={disabled}
                />
              </FieldBlock>
            )}
          />
          <FormField
            control={form.control}
            name="knowledge_group_id"
            render={({ field }) => (
              <FieldBlock label={t("interview.startModal.knowledge")} description={t("interview.startModal.knowledgeDescription")}>
                <IdSelect
                  value={field.value}
                  onChange={field.onChange}
                  onCreateNew={() => onCreateNew("/knowledge")}
                  entries={options.knowledgeGroups.map((group) => ({
                    id: group.id,
                    name: group.name,
                    detail: counts
                      ? t(
                          group.kind === "document"
                            ? "interview.startModal.knowledgeDocumentCount"
                            : "interview.startModal.knowledgeQaCount",
                          { count: group.count },
                        )
                      : undefined,
                  }))}
                  placeholder={t("interview.startModal.knowledgePlaceholder")}
                  noneLabel={t("interview.startModal.knowledgeNone")}
                  createNewLabel={t("interview.startModal.knowledgeCreateNew")}
                  testId="start-knowledge"
                  disabled={disabled}
                />
              </FieldBlock>
            )}
          />
          <FormField
            control={form.control}
            name="hotword_group_id"
            render={({ field }) => (
              <FieldBlock
                label={t("interview.startModal.hotwordLibrary")}
                description={t("interview.startModal.hotwordLibraryDescription")}
              >
                <IdSelect
                  value={field.value}
                  onChange={field.onChange}
                  onCreateNew={() => onCreateNew("/hotwords")}
                  entries={options.hotwordGroups.map((group) => ({
                    id: group.id,
                    name: group.name,
                    detail: counts ? t("interview.startModal.hotwordLibraryCount", { count: group.wordCount }) : undefined,
                  }))}
                  placeholder={t("interview.startModal.hotwordLibraryPlaceholder")}
                  noneLabel={t("interview.startModal.hotwordLibraryNone")}
                  createNewLabel={t("interview.startModal.hotwordLibraryCreateNew")}
                  testId="start-hotwords"
                  disabled={disabled}
                />
              </FieldBlock>
            )}
          />
          <FormField
            control={form.control}
            name="job_desc"
            render={({ field }) => (
              <FieldBlock label={t("interview.startModal.jobDesc")} description={t("interview.startModal.jobDescDescription")}>
                <FormControl>
                  <Textarea
                    {...field}
                    disabled={disabled}
                    placeholder={t("interview.startModal.jobDescPlaceholder")}
                    className="min-h-[120px] resize-y md:min-h-[120px]"
                    data-testid="start-job-desc"
                  />
                </FormControl>
              </FieldBlock>
            )}
          />
          <FormField
            control={form.control}
            name="style_prompt"
            render={({ field }) => (
              <FieldBlock label={t("interview.startModal.stylePrompt")} description={t("interview.startModal.stylePromptDescription")}>
                <FormControl>
                  <Textarea
                    {...field}
                    disabled={disabled}
                    placeholder={t("interview.startModal.stylePromptPlaceholder")}
                    className="min-h-[88px] resize-none md:min-h-[88px]"
                    data-testid="start-style-prompt"
                  />
                </FormControl>
              </FieldBlock>
            )}
          />
          <TranslationLanguageFields
            disabled={disabled}
            value={{ question_translation_language: questionLanguage ?? "", answer_translation_language: answerLanguage ?? "" }}
            onChange={(next) => {
              const options = { shouldDirty: true, shouldValidate: true };
              form.setValue("question_translation_language", next.question_translation_language, options);
              form.setValue("answer_translation_language", next.answer_translation_language, options);
            }}
          />
        </div>
    </AdvancedSection>
  );
}
