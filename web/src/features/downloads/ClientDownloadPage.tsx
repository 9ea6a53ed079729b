import { useQuery } from "@tanstack/react-query";
import { CircleAlert, Download } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Alert, AlertDescription, AlertTitle } from "@/components/ui/alert";
import { Skeleton } from "@/components/ui/skeleton";
import { PageContainer, PageHeader, pageCardClass } from "@/features/layout";
import { mergeClassNames } from "@/lib/utils";
import { ClientDownloadGuide } from "./ClientDownloadGuide";
import { PlatformPanels } from "./PlatformPanels";
import { fetchLatestRelease } from "./latestRelease";
import { formatReleaseDate } from "./releaseDate";
import { describeReleaseFailure } from "./releaseErrors";

export const LATEST_RELEASE_QUERY_KEY = ["releases", "latest.json"] as const;

function ReleasePlaceholder() {
  return (
    <div className={mergeClassNames(pageCardClass, "space-y-4 p-5 md:p-6")} data-testid="release-loading">
      <Skeleton className="h-7 w-48" />
      <Skeleton className="h-4 w-64" />
      <Skeleton className="h-16 w-full" />
      <div className="grid gap-4 md:grid-cols-3">
        <Skeleton className="h-32" />
        <Skeleton className="h-32" />
        <Skeleton className="h-32" />
      </div>
    </div>
  );
}

export function ClientDownloadPage() {
  const { t } = useTranslation();
  const release = useQuery({
    queryKey: LATEST_RELEASE_QUERY_KEY,
    queryFn: () => fetchLatestRelease(),
    // A bad manifest stays bad on a second try; the page says so at once.
    retry: false,
    staleTime: 5 * 60_000,
  });

  return (
    <PageContainer>
      <PageHeader title={t("clientDownload.title")} icon={<Download aria-hidden="true" />} />
      <div className="mx-auto flex max-w-5xl flex-col gap-6">
        {release.isPending && <ReleasePlaceholder />}
        {release.isError && (
          <Alert variant="destructive" data-testid="release-error">
            <CircleAlert aria-hidden="true" className="h-4 w-4" />
            <AlertTitle>{t("clientDownload.loading.error")}</AlertTitle>
            <AlertDescription>{describeReleaseFailure(release.error, t)}</AlertDescription>
          </Alert>
        )}
        {release.data && (
          <section className={mergeClassNames(pageCardClass, "space-y-5 p-5 md:p-6")} data-testid="release-card">
            <div className="space-y-1">
              <h2 className="text-xl font-semibold">
                {t("clientDownload.downloadTitle", { version: release.data.version })}
              </h2>
              <p className="text-sm text-muted-foreground">
                {t("clientDownload.releaseDate", { date: formatReleaseDate(release.data.pub_date) })}
              </p>
            </div>
            {release.data.notes.trim() !== "" && (
              <div className="space-y-1">
                <h3 className="text-sm font-medium">{t("clientDownload.updateContent")}</h3>
                {/* Notes come from the manifest: plain text, never markup. */}
                <p className="whitespace-pre-line text-sm text-muted-foreground" data-testid="release-notes">
                  {release.data.notes}
                </p>
              </div>
            )}
            <PlatformPanels platforms={release.data.platforms} />
            <p className="text-xs text-muted-foreground">{t("clientDownload.support")}</p>
          </section>
        )}
        <ClientDownloadGuide />
      </div>
    </PageContainer>
  );
}
