/**
 * The position picker's rules without React: every user step is an action, and a transition
 * gives the next state plus, when the step completes a choice, the value for `onChange`.
 */
import { JOB_TAXONOMY, PROGRAMMING_LANGUAGES, type JobCategory, type JobPosition, type JobSubCategory } from "./jobTaxonomy";
import { formatPositionValue, needsLanguageStep } from "./positionSearch";

export interface PickerState {
  categoryId: string;
  subCategoryId: string;
  positionId: string;
  languageId: string;
  languageStep: boolean;
  open: boolean;
  custom: boolean;
  positionSearch: string;
  languageSearch: string;
}

export const INITIAL_PICKER_STATE: PickerState = {
  categoryId: "",
  subCategoryId: "",
  positionId: "",
  languageId: "",
  languageStep: false,
  open: false,
  custom: false,
  positionSearch: "",
  languageSearch: "",
};

export type PickerAction =
  | { type: "setOpen"; open: boolean }
  | { type: "chooseCategory"; categoryId: string }
  | { type: "chooseSubCategory"; subCategoryId: string }
  | { type: "choosePosition"; categoryId?: string; subCategoryId?: string; positionId: string }
  | { type: "chooseLanguage"; languageId: string }
  | { type: "startCustom" }
  | { type: "backToCategories" }
  | { type: "backToSubCategories" }
  | { type: "leaveLanguageStep" }
  | { type: "searchPositions"; text: string }
  | { type: "searchLanguages"; text: string };

export interface PickerTransition {
  state: PickerState;
  /** Present when the step hands a new value to the form. */
  value?: string;
}

export interface ResolvedChoice {
  category?: JobCategory;
  subCategory?: JobSubCategory;
  position?: JobPosition;
}

export function resolveChoice(
  state: Pick<PickerState, "categoryId" | "subCategoryId" | "positionId">,
  taxonomy: readonly JobCategory[] = JOB_TAXONOMY,
): ResolvedChoice {
  const category = taxonomy.find((entry) => entry.id === state.categoryId);
  const subCategory = category?.children.find((entry) => entry.id === state.subCategoryId);
  const position = subCategory?.children.find((entry) => entry.id === state.positionId);
  return { category, subCategory, position };
}

/** The value of the choice made in this picker, or null before a position was chosen. */
export function chosenValue(state: PickerState, taxonomy: readonly JobCategory[] = JOB_TAXONOMY): string | null {
  const { category, subCategory, position } = resolveChoice(state, taxonomy);
  if (!category || !subCategory || !position) return null;
  const language = PROGRAMMING_LANGUAGES.find((entry) => entry.id === state.languageId);
  return formatPositionValue(category, subCategory, position, language);
}

export function pickerTransition(
  state: PickerState,
  action: PickerAction,
  taxonomy: readonly JobCategory[] = JOB_TAXONOMY,
): PickerTransition {
  switch (action.type) {
    case "setOpen":
      return { state: { ...state, open: action.open } };
    case "chooseCategory":
      return {
        state: {
          ...state,
          categoryId: action.categoryId,
          subCategoryId: "",
          positionId: "",
          languageId: "",
          custom: false,
          languageStep: false,
          positionSearch: "",
          languageSearch: "",
        },
      };
    case "chooseSubCategory":
      return { state: { ...state, subCategoryId: action.subCategoryId, custom: false, positionSearch: "" } };
    case "choosePosition": {
      if (!action.categoryId || !action.subCategoryId) return { state };
      const next: PickerState = {
        ...state,
        categoryId: action.categoryId,
        subCategoryId: action.subCategoryId,
        positionId: action.positionId,
        languageId: "",
      };
      const { category, subCategory, position } = resolveChoice(next, taxonomy);
      if (!category || !subCategory || !position) return { state };
      if (needsLanguageStep(category)) return { state: { ...next, languageStep: true, languageSearch: "" } };
      return {
        state: { ...next, open: false, custom: false, positionSearch: "" },
        value: formatPositionValue(category, subCategory, position),
      };
    }
    case "chooseLanguage": {
      const next = { ...state, languageId: action.languageId };
      const value = chosenValue(next, taxonomy);
      if (value === null || !PROGRAMMING_LANGUAGES.some((entry) => entry.id === action.languageId)) return { state };
      return { state: { ...next, open: false, languageStep: false, custom: false, languageSearch: "" }, value };
    }
    case "startCustom":
      return {
        state: { ...state, custom: true, open: false, languageStep: false, positionSearch: "", languageSearch: "" },
        value: "",
      };
    case "backToCategories":
      return { state: { ...state, categoryId: "", subCategoryId: "", positionId: "", languageId: "" } };
    case "backToSubCategories":
      return { state: { ...state, subCategoryId: "", positionId: "", languageId: "" } };
    case "leaveLanguageStep":
      return { state: { ...state, languageStep: false, languageSearch: "" } };
    case "searchPositions":
      return { state: { ...state, positionSearch: action.text } };
    case "searchLanguages":
      return { state: { ...state, languageSearch: action.text } };
  }
}

export interface TriggerLabel {
  text: string;
  placeholder: boolean;
}

/**
 * Custom mode shows what was typed; otherwise a choice made here wins over the `value` prop,
 * which is shown as given and never parsed.
 */
export function triggerLabel(
  state: PickerState,
  value: string,
  placeholders: { custom: string; given?: string; fallback: string },
  taxonomy: readonly JobCategory[] = JOB_TAXONOMY,
): TriggerLabel {
  if (state.custom) return value ? { text: value, placeholder: false } : { text: placeholders.custom, placeholder: true };
  const chosen = chosenValue(state, taxonomy);
  if (chosen !== null) return { text: chosen, placeholder: false };
  if (value) return { text: value, placeholder: false };
  return { text: placeholders.given || placeholders.fallback, placeholder: true };
}
