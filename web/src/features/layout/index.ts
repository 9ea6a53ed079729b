export { AppLayout, CONTENT_AREA_ID } from "./AppLayout";
export {
  AppSidebar,
  AppSidebarWithUser,
  SIDEBAR_WIDTH_COLLAPSED,
  SIDEBAR_WIDTH_DRAWER,
  SIDEBAR_WIDTH_EXPANDED,
  type AppSidebarProps,
} from "./AppSidebar";
export { AppHeader, type AppHeaderProps } from "./AppHeader";
export { SidebarNavGroup, type SidebarNavGroupProps } from "./SidebarNavGroup";
export { MobileTopBar } from "./MobileTopBar";
export { MobileBottomTabs } from "./MobileBottomTabs";
export { RouteLoading } from "./RouteLoading";
export { BrandWordmark } from "./BrandWordmark";
export { WindowsTitleBar, TitleBarSlot, applyWindowsTitleBarClass } from "@/features/titleBar";
export { startMacWindowDrag, startWindowsTitleBarDrag } from "./windowDrag";
export { StatusPills } from "./StatusPills";

export { PageContainer } from "./PageContainer";
export { PageHeader, MobileHeaderAction, MOBILE_HEADER_ACTION_SLOT_ID, type PageHeaderProps } from "./PageHeader";
export { EmptyState, type EmptyStateProps } from "./EmptyState";
export {
  pageCardClass,
  compactCardClass,
  sheetDialogContentClass,
  sheetDialogHandleClass,
  sheetDialogHeaderClass,
  sheetDialogBodyClass,
  sheetDialogFooterClass,
} from "./pageClasses";

export {
  isDesktopShell,
  isMacDesktopShell,
  isWindowsDesktopShell,
  isLinuxDesktopShell,
  usesMacDesktopPaths,
  isMobileWeb,
  PHONE_MEDIA_QUERY,
} from "@/platform/environment";
export { useIsMobileWeb } from "./useShellEnvironment";
export {
  TAB_ROUTES,
  WRITTEN_TEST_SOURCE,
  isTabRoute,
  isLiveSessionPath,
  isWrittenTestSession,
  shouldShowBottomTabs,
  hasMobileHeaderSlot,
  resolveRouteTitle,
  routeTitleText,
  resolveMobileBackTarget,
  buildBreadcrumbs,
  type RouteTitle,
  type Crumb,
} from "./routes";
export { hasFromMeFlag, withFromMeSearch, withFromMePath, keepFromMe, keepFromMeLocation } from "@/router";
export { readSidebarGroups, writeSidebarGroups, SIDEBAR_GROUPS_KEY, type SidebarGroups } from "./sidebarGroups";
export { useStartDialogs, START_WRITTEN_TEST_MODAL, type StartDialogs } from "./startDialogs";
