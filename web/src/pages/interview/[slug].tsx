import { Suspense } from "react";
import { useTranslation } from "react-i18next";
import { ErrorBoundary } from "react-error-boundary";
import { useParams } from "react-router-dom";
import { SignInRequiredState, useAuth } from "@/features/auth";
import { InterviewSessionScreen } from "@/features/session";

function LoadFailed() {
  const { t } = useTranslation();
  return (
    <p className="p-6 text-sm text-destructive" data-testid="session-load-failed">
      {t("interview.session.loadFailed")}
    </p>
  );
}

function Loading() {
  const { t } = useTranslation();
  return <p className="p-6 text-sm text-muted-foreground">{t("interview.loading")}</p>;
}

/** Keyed by the record, so opening another record starts a fresh page rather than reusing this one. */
export default function InterviewSessionPage() {
  const { slug = "" } = useParams();
  const { isAuthenticated } = useAuth();
  if (!isAuthenticated) return <SignInRequiredState />;
  if (!/^\d+$/.test(slug)) return null;
  return (
    <ErrorBoundary key={slug} fallback={<LoadFailed />}>
      <Suspense fallback={<Loading />}>
        <InterviewSessionScreen key={slug} recordId={slug} />
      </Suspense>
    </ErrorBoundary>
  );
}
