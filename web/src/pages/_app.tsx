import { Suspense } from "react";
import { useTranslation } from "react-i18next";
import { Outlet } from "react-router-dom";
import { AppErrorBoundary } from "@/components/ErrorFallback";

export function RouteLoading() {
  const { t } = useTranslation();
  return (
    <div role="status" className="flex min-h-48 items-center justify-center text-sm text-muted-foreground">
      {t("interview.loading")}
    </div>
  );
}

/** The frame around every page; pages render into the outlet. */
export default function AppLayout() {
  return (
    <AppErrorBoundary>
      <main className="min-h-[var(--app-viewport-height)]">
        <Suspense fallback={<RouteLoading />}>
          <Outlet />
        </Suspense>
      </main>
    </AppErrorBoundary>
  );
}
