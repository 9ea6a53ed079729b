import { forwardRef, useMemo } from "react";
import { useTranslation } from "react-i18next";
import type { PickerAction, PickerState } from "./pickerState";
import { searchProgrammingLanguages } from "./positionSearch";
import { EmptyLevel, LevelHeader, PickerItem } from "./PickerParts";
import { PickerSearchField } from "./PickerSearchField";

/** The programming language asked for after an engineering position. */
export const LanguageStep = forwardRef<HTMLInputElement, { state: PickerState; dispatch: (action: PickerAction) => void }>(
  function LanguageStep({ state, dispatch }, searchRef) {
    const { t } = useTranslation();
    const languages = useMemo(() => searchProgrammingLanguages(state.languageSearch), [state.languageSearch]);
    return (
      <div className="flex min-h-0 flex-1 flex-col" data-testid="job-picker-language-step">
        <LevelHeader title={t("interview.jobSelector.selectLanguage")} onBack={() => dispatch({ type: "leaveLanguageStep" })} />
        <PickerSearchField
          ref={searchRef}
          value={state.languageSearch}
          onChange={(text) => dispatch({ type: "searchLanguages", text })}
          placeholder={t("interview.jobSelector.searchLanguagePlaceholder")}
          testId="job-picker-language-search"
        />
        <div className="min-h-0 flex-1 overflow-y-auto overscroll-contain p-1">
          {languages.length === 0 ? (
            <EmptyLevel>{t("interview.jobSelector.noMatchingLanguages")}</EmptyLevel>
          ) : (
            <div className="grid grid-cols-2 gap-0.5 sm:grid-cols-3">
              {languages.map((language) => (
                <PickerItem
                  key={language.id}
                  data-testid={`job-language-${language.id}`}
                  selected={state.languageId === language.id}
                  onClick={() => dispatch({ type: "chooseLanguage", languageId: language.id })}
                >
                  {language.name}
                </PickerItem>
              ))}
            </div>
          )}
        </div>
      </div>
    );
  },
);
