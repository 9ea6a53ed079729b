export { SidebarUserMenu, type SidebarUserMenuProps } from "./SidebarUserMenu";
export { SettingsDialog, type SettingsDialogProps } from "./SettingsDialog";
export { useGlobalWindowControls, type GlobalWindowControls } from "./useGlobalWindowControls";
