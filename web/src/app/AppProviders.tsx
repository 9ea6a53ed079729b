import { lazy, Suspense, type ReactNode } from "react";
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { AuthProvider } from "@/features/auth/AuthProvider";
import { WindowsTitleBar } from "@/features/titleBar";
import { OpacityProvider } from "@/features/window";
import { AppThemeProvider } from "@/styles/theme";

// Not needed for the first screen: it loads beside it, out of the entry chunk.
const AppToaster = lazy(() => import("@/components/AppToaster").then((m) => ({ default: m.AppToaster })));

/**
 * Every context the screens rely on. The toaster sits beside the router rather than in it,
 * so toasts survive navigation and need no route.
 */
export function AppProviders({ queryClient, children }: { queryClient: QueryClient; children: ReactNode }) {
  return (
    <AppThemeProvider>
      <QueryClientProvider client={queryClient}>
        <OpacityProvider>
          <WindowsTitleBar>
            <AuthProvider>
              {children}
              <Suspense fallback={null}>
                <AppToaster />
              </Suspense>
            </AuthProvider>
          </WindowsTitleBar>
        </OpacityProvider>
      </QueryClientProvider>
    </AppThemeProvider>
  );
}
