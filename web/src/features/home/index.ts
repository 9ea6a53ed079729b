export { HomePage } from "./HomePage";
export { OutsideLink, type OutsideLinkProps } from "./HomeLinks";
export {
  pickRandomIndex,
  chooseMotivation,
  readPreviousMotivation,
  MOTIVATION_STORAGE_KEY,
  motivationPhrases,
  pickOpeningMotivation,
  openingMotivation,
  releaseOpeningMotivation,
  OPENING_MOTIVATION_ATTRIBUTE,
} from "./motivation";
