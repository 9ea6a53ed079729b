export { HomePage } from "./HomePage";
export { OutsideLink, type OutsideLinkProps } from "./HomeLinks";
export { pickRandomIndex, chooseMotivation, readPreviousMotivation, MOTIVATION_STORAGE_KEY } from "./motivation";
