export {
  JOB_TAXONOMY,
  LANGUAGE_STEP_CATEGORY_IDS,
  PROGRAMMING_LANGUAGES,
  getJobTaxonomy,
  type JobCategory,
  type JobPosition,
  type JobSubCategory,
  type ProgrammingLanguage,
} from "./jobTaxonomy";
export { formatPositionValue, searchPositions, type PositionSearchGroup } from "./positionSearch";
export { getJobCategoryStyle, matchJobCategoryStyle, type JobCategoryStyle } from "./jobCategoryStyle";
export { JobPositionPicker, JobPositionPicker as PositionPicker, type JobPositionPickerProps } from "./JobPositionPicker";
