/**
 * The host as an application: its identity, opening addresses outside the
 * window, restarting, files the page downloads, and the self-update channel.
 */
import { invoke, listen, type UnlistenFn } from "./host";

export function getAppVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}

export function getAppName(): Promise<string> {
  return invoke<string>("plugin:app|name");
}

export function getAppIdentifier(): Promise<string> {
  return invoke<string>("plugin:app|identifier");
}

/**
 * Opens a mail, phone or web address with the system's default handler
 * (host only). The host refuses any other scheme.
 */
export async function openUrl(url: string): Promise<void> {
  await invoke<null>("plugin:opener|open_url", { url });
}

/**
 * Opens one of the addresses the host's own allow-list accepts (sign-in and
 * support pages) in the browser; anything else is refused with a text.
 */
export async function openExternalUrl(url: string): Promise<void> {
  await invoke<null>("open_external_url", { url });
}

/** Resolves only if the restart could not happen; on success the page goes away. */
export async function restartApp(): Promise<void> {
  await invoke<null>("plugin:process|restart");
}

// ---------------------------------------------------------------------------
// Downloads: a link with a download attribute the page clicks is saved by the
// host in the user's download folder; exactly one of these events follows.

export const DOWNLOAD_FINISHED_EVENT = "download-finished";
export const DOWNLOAD_FAILED_EVENT = "download-failed";

export interface DownloadFinishedEvent {
  /** The name saved under (the page's name, cleaned, numbered if taken). */
  fileName: string;
  path: string;
  /** The link's address (blob: or https:). */
  url: string;
}

export interface DownloadFailedEvent {
  fileName: string;
  error: string;
  url: string;
}

/** The file is completely written. */
export function onDownloadFinished(handler: (event: DownloadFinishedEvent) => void): Promise<UnlistenFn> {
  return listen<DownloadFinishedEvent>(DOWNLOAD_FINISHED_EVENT, handler);
}

/** Nothing usable was saved; `error` is a text to show. */
export function onDownloadFailed(handler: (event: DownloadFailedEvent) => void): Promise<UnlistenFn> {
  return listen<DownloadFailedEvent>(DOWNLOAD_FAILED_EVENT, handler);
}

// ---------------------------------------------------------------------------
// Self-update

export interface UpdateRequestOptions {
  /** Milliseconds. */
  timeout?: number;
  headers?: Record<string, string>;
}

/** A pending update the host found; `rid` names it in the later calls. */
export interface UpdateInfo {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
}

export interface UpdateTarget extends UpdateRequestOptions {
  rid: number;
}

/** `null` when the running version is the newest. */
export async function checkForUpdate(options: UpdateRequestOptions = {}): Promise<UpdateInfo | null> {
  return (await invoke<UpdateInfo | null>("plugin:updater|check", { ...options })) ?? null;
}

export async function downloadUpdate(target: UpdateTarget): Promise<void> {
  await invoke<null>("plugin:updater|download", { ...target });
}

export async function installUpdate(target: UpdateTarget): Promise<void> {
  await invoke<null>("plugin:updater|install", { ...target });
}

export async function downloadAndInstallUpdate(target: UpdateTarget): Promise<void> {
  await invoke<null>("plugin:updater|download_and_install", { ...target });
}

/** Releases a pending update the page no longer needs (its downloaded package with it). */
export async function closeUpdate(rid: number): Promise<void> {
  await invoke<null>("plugin:resources|close", { rid });
}

/** The progress of an update's download, for the update named by `rid`. */
export const UPDATE_DOWNLOAD_EVENT = "updater-download";

export type UpdateDownloadEvent =
  | { rid: number; event: "Started"; data: { contentLength?: number | null } }
  | { rid: number; event: "Progress"; data: { chunkLength: number } }
  | { rid: number; event: "Finished"; data: Record<string, never> };

export function onUpdateDownload(handler: (event: UpdateDownloadEvent) => void): Promise<UnlistenFn> {
  return listen<UpdateDownloadEvent>(UPDATE_DOWNLOAD_EVENT, handler);
}
