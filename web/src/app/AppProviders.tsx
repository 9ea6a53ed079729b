import type { ReactNode } from "react";
import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { AppToaster } from "@/components/AppToaster";
import { AuthProvider } from "@/features/auth";
import { WindowsTitleBar } from "@/features/titleBar";
import { OpacityProvider } from "@/features/window";
import { AppThemeProvider } from "@/styles/theme";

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
              <AppToaster />
            </AuthProvider>
          </WindowsTitleBar>
        </OpacityProvider>
      </QueryClientProvider>
    </AppThemeProvider>
  );
}
