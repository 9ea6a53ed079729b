export { CopilotHubPage } from "./CopilotHubPage";
export { normalizeHubTab, hubTextKey, withHubTab, HUB_TABS, type HubTab } from "./hubTabs";
