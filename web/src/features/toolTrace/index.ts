export { ToolTraceBadges, type ToolTraceBadgesProps } from "./ToolTraceBadges";
export { ToolTraceDetails, type ToolTraceDetailsProps } from "./ToolTraceDetails";
export { CodeInterpreterResults, type CodeInterpreterResultsProps } from "./CodeInterpreterResults";
export { ToolResultImage, type ToolResultImageProps } from "./ToolResultImage";
export { getToolBadgeLabel, getToolProgressText, hasToolDetails, mergeImageActions } from "./labels";
export { openExternalUrl, type OpenExternalUrlOptions } from "./openExternalUrl";
export { cleanToolImageUrl, fetchToolImage } from "./toolImage";
