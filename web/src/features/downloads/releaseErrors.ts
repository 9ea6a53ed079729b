import type { TFunction } from "i18next";
import { ReleaseFetchError } from "./latestRelease";
import { ReleaseManifestError } from "./releaseManifest";

/** The download page's text for a failed manifest: our own failures in the interface language. */
export function describeReleaseFailure(error: unknown, t: TFunction): string {
  if (error instanceof ReleaseManifestError) return t(`clientDownload.errors.${error.kind}`);
  if (error instanceof ReleaseFetchError) return t("clientDownload.loading.fetchError");
  if (error instanceof Error && error.message.trim() !== "") return error.message;
  return t("clientDownload.loading.fetchFailed");
}
