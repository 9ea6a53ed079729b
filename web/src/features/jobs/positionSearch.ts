import {
  JOB_TAXONOMY,
  LANGUAGE_STEP_CATEGORY_IDS,
  PROGRAMMING_LANGUAGES,
  type JobCategory,
  type JobPosition,
  type JobSubCategory,
  type ProgrammingLanguage,
} from "./jobTaxonomy";

const LEVEL_SEPARATOR = " > ";
const LANGUAGE_SEPARATOR = " | ";

/** "Category > Sub-category > Position", then " | Language" when one was chosen. */
export function formatPositionValue(
  category: Pick<JobCategory, "name">,
  subCategory: Pick<JobSubCategory, "name">,
  position: Pick<JobPosition, "name">,
  language?: Pick<ProgrammingLanguage, "name"> | null,
): string {
  const path = [category.name, subCategory.name, position.name].join(LEVEL_SEPARATOR);
  return language ? `${path}${LANGUAGE_SEPARATOR}${language.name}` : path;
}

export function needsLanguageStep(category: Pick<JobCategory, "id">): boolean {
  return LANGUAGE_STEP_CATEGORY_IDS.includes(category.id);
}

/** A search is on only when the text holds more than blanks. */
export function isSearching(text: string): boolean {
  return text.trim() !== "";
}

export interface PositionSearchGroup {
  key: string;
  /** "Category > Sub-category". */
  label: string;
  category: JobCategory;
  subCategory: JobSubCategory;
  positions: JobPosition[];
}

/**
 * Positions whose name contains the text (case aside; the text itself is matched as typed),
 * grouped by category and sub-category in taxonomy order. A position id is listed once.
 */
export function searchPositions(text: string, taxonomy: readonly JobCategory[] = JOB_TAXONOMY): PositionSearchGroup[] {
  const needle = text.toLowerCase();
  const seen = new Set<string>();
  const groups = new Map<string, PositionSearchGroup>();
  for (const category of taxonomy) {
    for (const subCategory of category.children) {
      for (const position of subCategory.children) {
        if (!position.name.toLowerCase().includes(needle) || seen.has(position.id)) continue;
        seen.add(position.id);
        const key = `${category.id}/${subCategory.id}`;
        let group = groups.get(key);
        if (!group) {
          group = {
            key,
            label: `${category.name}${LEVEL_SEPARATOR}${subCategory.name}`,
            category,
            subCategory,
            positions: [],
          };
          groups.set(key, group);
        }
        group.positions.push(position);
      }
    }
  }
  return [...groups.values()];
}

export function searchProgrammingLanguages(
  text: string,
  languages: readonly ProgrammingLanguage[] = PROGRAMMING_LANGUAGES,
): ProgrammingLanguage[] {
  const needle = text.toLowerCase();
  return languages.filter((language) => language.name.toLowerCase().includes(needle));
}
