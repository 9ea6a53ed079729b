import { Suspense, useCallback, useEffect, useRef, useState, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import { Outlet, useLocation } from "react-router-dom";
import { toast } from "sonner";
import { useUserInfo } from "@/api";
import { AppErrorBoundary } from "@/components/ErrorFallback";
import { useAuth } from "@/features/auth";
import { SidebarUserMenu, useGlobalWindowControls } from "@/features/settings";
import type { WindowContentProtectionStatus } from "@/features/window";
import {
  AppSidebar,
  AppSidebarWithUser,
  SIDEBAR_WIDTH_COLLAPSED,
  SIDEBAR_WIDTH_EXPANDED,
  type AppSidebarProps,
} from "./AppSidebar";
import { AppHeader } from "./AppHeader";
import { isDesktopShell } from "@/platform/environment";
import { MobileBottomTabs } from "./MobileBottomTabs";
import { MobileTopBar } from "./MobileTopBar";
import { NavigationDrawer } from "./NavigationDrawer";
import { RouteLoading } from "./RouteLoading";
import { hasMobileHeaderSlot, shouldShowBottomTabs } from "./routes";
import { ProtectionWarnings, protectionProblem } from "./screenShareStatus";
import type { SidebarUser } from "./sidebarUser";
import { useIsMobileWeb } from "./useShellEnvironment";

export const CONTENT_AREA_ID = "app-content";

/** One warning toast per new protection problem; a problem that clears and returns warns again. */
function useScreenShareWarnings(status: WindowContentProtectionStatus | null, requestFailed: boolean) {
  const { t } = useTranslation();
  const warnings = useRef(new ProtectionWarnings());
  useEffect(() => {
    const key = warnings.current.next(protectionProblem(status, requestFailed));
    if (key) toast.warning(t(key));
  }, [status, requestFailed, t]);
}

/** Phones start every new page at the top, even when the browser would keep the old offset. */
function useScrollReset(enabled: boolean) {
  const { pathname, search } = useLocation();
  useEffect(() => {
    if (!enabled) return undefined;
    const reset = () => {
      window.scrollTo(0, 0);
      document.scrollingElement?.scrollTo(0, 0);
      document.getElementById(CONTENT_AREA_ID)?.scrollTo(0, 0);
    };
    reset();
    const frame = requestAnimationFrame(reset);
    return () => cancelAnimationFrame(frame);
  }, [enabled, pathname, search]);
}

const userMenu = (collapsed: boolean) => <SidebarUserMenu collapsed={collapsed} />;

function Sidebar({ user, ...props }: AppSidebarProps & { user: SidebarUser | null }) {
  return user ? (
    <AppSidebarWithUser user={user} footer={userMenu} {...props} />
  ) : (
    <AppSidebar footer={userMenu} {...props} />
  );
}

/** The frame around every page; the phone-sync viewer stands alone, without it. */
export function AppLayout() {
  const { pathname } = useLocation();
  return pathname.startsWith("/sync/") ? <BareFrame /> : <ShellFrame />;
}

function BareFrame() {
  return (
    <AppErrorBoundary>
      <Suspense fallback={<RouteLoading />}>
        <Outlet />
      </Suspense>
    </AppErrorBoundary>
  );
}

function ShellFrame() {
  const location = useLocation();
  const { isAuthenticated } = useAuth();
  const desktop = isDesktopShell();
  const mobile = useIsMobileWeb();
  const [collapsed, setCollapsed] = useState(false);
  const [drawerOpen, setDrawerOpen] = useState(false);
  // Protection, click-through and the "global" shortcuts, for as long as the frame is mounted.
  const controls = useGlobalWindowControls();
  const userInfo = useUserInfo<SidebarUser>({ query: { enabled: isAuthenticated, retry: false } });
  const user = isAuthenticated ? (userInfo.data ?? null) : null;

  useScreenShareWarnings(controls.protectionStatus, controls.protectionError !== null);
  useScrollReset(mobile);
  const closeDrawer = useCallback(() => setDrawerOpen(false), []);

  const { pathname, search } = location;
  const sidebarWidth = collapsed ? SIDEBAR_WIDTH_COLLAPSED : SIDEBAR_WIDTH_EXPANDED;
  const showTopBar = !desktop && hasMobileHeaderSlot(pathname);
  const showTabs = shouldShowBottomTabs(pathname, search, desktop);

  return (
    <AppErrorBoundary>
      <div className="min-h-[var(--app-viewport-height)]">
        <Sidebar
          user={user}
          collapsed={collapsed}
          onCollapsedChange={setCollapsed}
          className="fixed bottom-0 left-0 top-[var(--app-titlebar-height)] z-40 hidden transition-[width] duration-300 ease-in-out motion-reduce:transition-none md:flex"
          style={{ width: sidebarWidth }}
        />

        <div
          className="flex min-h-[var(--app-viewport-height)] flex-col transition-[margin] duration-300 ease-in-out motion-reduce:transition-none md:ml-[var(--app-sidebar-offset)]"
          style={{ "--app-sidebar-offset": `${sidebarWidth}px` } as CSSProperties}
          data-testid="app-main"
        >
          <AppHeader
            onMenuClick={() => setDrawerOpen(true)}
            clickThrough={controls.clickThroughEnabled}
            screenShareProtectionStatus={controls.protectionStatus}
            className={desktop ? undefined : "hidden md:flex"}
          />
          <main id={CONTENT_AREA_ID} className="flex min-h-0 flex-1 flex-col">
            <MobileTopBar visible={showTopBar} />
            <div className="min-h-0 flex-1">
              <Suspense fallback={<RouteLoading />}>
                <Outlet />
              </Suspense>
            </div>
          </main>
        </div>

        <MobileBottomTabs visible={showTabs} />

        <NavigationDrawer open={drawerOpen} onOpenChange={setDrawerOpen}>
          <Sidebar
            user={user}
            collapsed={false}
            inDrawer
            onNavigate={closeDrawer}
            className="w-full"
          />
        </NavigationDrawer>
      </div>
    </AppErrorBoundary>
  );
}
