export {
  FEATURE_TIER_LEVELS,
  ALL_TOOLS_OFF,
  isFeatureAllowed,
  applyToggle,
  buildQuestionToolFlags,
  buildToolRows,
  countActiveTools,
  getToolConflicts,
  getToolVisibility,
  type GatedFeature,
  type ToolRow,
  type ToolRowId,
  type ToolRowContext,
  type ToolSwitchState,
} from "./toolRules";
export {
  FastResponseUnavailableError,
  applyFastResponseReply,
  checkFastResponseCapabilities,
  updateFastResponseSetting,
} from "./fastResponse";
export { useAiTools, TOOL_TOGGLE_DEBOUNCE_MS, type AiTools, type AiToolsInput } from "./useAiTools";
export { AiToolsMenu, type AiToolsMenuProps } from "./AiToolsMenu";
export { AiToolToggleRow, type AiToolToggleRowProps } from "./AiToolToggleRow";
export { SessionToolList, type SessionToolListProps } from "./SessionToolList";
export { DesktopClientRequiredDialog, type DesktopClientRequiredDialogProps } from "./DesktopClientRequiredDialog";
