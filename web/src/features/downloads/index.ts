export {
  validateReleaseManifest,
  ReleaseManifestError,
  RELEASE_PLATFORMS,
  type ReleaseArtifact,
  type ReleaseManifest,
  type ReleaseManifestErrorKind,
  type ReleasePlatform,
} from "./releaseManifest";
export { fetchLatestRelease, ReleaseFetchError, RELEASE_MANIFEST_TIMEOUT_MS } from "./latestRelease";
export {
  copyDesktopDownloadLinks,
  copyTextWithFallback,
  formatDesktopDownloadText,
  getDesktopDownloadLinks,
  getDesktopDownloadUrl,
  type CopiedDesktopDownloadLinks,
  type DesktopDownloadLabels,
  type DesktopDownloadLinks,
} from "./desktopLinks";
export { DesktopDownloadDialog, DesktopDownloadLinkRow, type DesktopDownloadDialogProps } from "./DesktopDownloadDialog";
export { useDesktopDownloadAction, type DesktopDownloadAction } from "./useDesktopDownloadAction";
export { ClientDownloadPage, LATEST_RELEASE_QUERY_KEY } from "./ClientDownloadPage";
