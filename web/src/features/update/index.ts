export { AppUpdater } from "./AppUpdater";
export { UpdateDialog } from "./UpdateDialog";
export { applyDownloadEvent, formatProgress, type UpdateProgress } from "./updateProgress";
