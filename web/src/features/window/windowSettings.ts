/**
 * Window preferences kept in local storage besides the opacity. Every reader
 * validates what it finds and falls back to the default; storage and event
 * failures never reach the user.
 */

export const AUTO_SCREENSHOT_INTERVAL_KEY = "autoScreenshotIntervalSeconds";
export const MIN_AUTO_SCREENSHOT_INTERVAL_SECONDS = 10;
export const MAX_AUTO_SCREENSHOT_INTERVAL_SECONDS = 60;
export const DEFAULT_AUTO_SCREENSHOT_INTERVAL_SECONDS = 30;
export const AUTO_SCREENSHOT_INTERVAL_EVENT = "auto-screenshot-interval-changed";
export const AUTO_SCREENSHOT_MIN_GAP_MS = 800;

export const CONTENT_FONT_SIZE_KEY = "copilotContentFontSizePx";
export const MIN_CONTENT_FONT_SIZE_PX = 12;
export const MAX_CONTENT_FONT_SIZE_PX = 20;
export const DEFAULT_CONTENT_FONT_SIZE_PX = 14;
export const CONTENT_FONT_SIZE_EVENT = "copilot-content-font-size-changed";

export const SCREEN_SHARE_HIDDEN_KEY = "screenShareHiddenEnabled";
export const SKIP_TASKBAR_KEY = "skipTaskbarEnabled";
export const SKIP_TASKBAR_EVENT = "skip-taskbar-changed";
export const ALWAYS_ON_TOP_EVENT = "always-on-top-changed";

export const TTS_SPEED_KEY = "ttsSpeed";
export const MIN_TTS_SPEED = 0.5;
export const MAX_TTS_SPEED = 2;
export const DEFAULT_TTS_SPEED = 1;

export interface EnabledDetail {
  enabled: boolean;
}

export interface AutoScreenshotIntervalDetail {
  intervalSeconds: number;
}
export interface ContentFontSizeDetail {
  fontSizePx: number;
}

interface WholeNumberSetting {
  key: string;
  min: number;
  max: number;
  fallback: number;
}

function dispatch<T>(event: string, detail: T): void {
  try {
    window.dispatchEvent(new CustomEvent<T>(event, { detail }));
  } catch {
    // A failing listener must not undo the change.
  }
}

function clampWhole(value: number, { min, max, fallback }: WholeNumberSetting): number {
  if (!Number.isFinite(value)) return fallback;
  return Math.min(max, Math.max(min, Math.round(value)));
}

function readWhole(setting: WholeNumberSetting): number {
  let text: string | null = null;
  try {
    text = window.localStorage.getItem(setting.key);
  } catch {
    return setting.fallback;
  }
  if (text === null || text.trim() === "") return setting.fallback;
  return clampWhole(Number(text), setting);
}

function saveWhole<T>(setting: WholeNumberSetting, value: number, event: string, detail: (stored: number) => T): number {
  const stored = clampWhole(value, setting);
  try {
    window.localStorage.setItem(setting.key, String(stored));
  } catch {
    // Applies to this page only.
  }
  dispatch<T>(event, detail(stored));
  return stored;
}

const INTERVAL: WholeNumberSetting = {
  key: AUTO_SCREENSHOT_INTERVAL_KEY,
  min: MIN_AUTO_SCREENSHOT_INTERVAL_SECONDS,
  max: MAX_AUTO_SCREENSHOT_INTERVAL_SECONDS,
  fallback: DEFAULT_AUTO_SCREENSHOT_INTERVAL_SECONDS,
};

const FONT_SIZE: WholeNumberSetting = {
  key: CONTENT_FONT_SIZE_KEY,
  min: MIN_CONTENT_FONT_SIZE_PX,
  max: MAX_CONTENT_FONT_SIZE_PX,
  fallback: DEFAULT_CONTENT_FONT_SIZE_PX,
};

export function clampAutoScreenshotInterval(value: number): number {
  return clampWhole(value, INTERVAL);
}

export function readAutoScreenshotInterval(): number {
  return readWhole(INTERVAL);
}

export function saveAutoScreenshotInterval(value: number): number {
  return saveWhole<AutoScreenshotIntervalDetail>(INTERVAL, value, AUTO_SCREENSHOT_INTERVAL_EVENT, (intervalSeconds) => ({
    intervalSeconds,
  }));
}

export function clampContentFontSize(value: number): number {
  return clampWhole(value, FONT_SIZE);
}

export function readContentFontSize(): number {
  return readWhole(FONT_SIZE);
}

export function saveContentFontSize(value: number): number {
  return saveWhole<ContentFontSizeDetail>(FONT_SIZE, value, CONTENT_FONT_SIZE_EVENT, (fontSizePx) => ({ fontSizePx }));
}

/** Guards against a second trigger right after the first (a timer tick racing a manual one). */
export function isAutoScreenshotTooSoon(now: number, lastTrigger: number, minGapMs = AUTO_SCREENSHOT_MIN_GAP_MS): boolean {
  return lastTrigger > 0 && now - lastTrigger < minGapMs;
}

export interface AutoScreenshotContext {
  isWrittenTest: boolean;
  isDesktop: boolean;
  isMobileLayout: boolean;
  recordStatus: unknown;
  inProgressStatus: unknown;
}

export function canUseAutoScreenshot({
  isWrittenTest,
  isDesktop,
  isMobileLayout,
  recordStatus,
  inProgressStatus,
}: AutoScreenshotContext): boolean {
  return isWrittenTest && isDesktop && !isMobileLayout && recordStatus === inProgressStatus;
}

/** The hide-taskbar preference; missing or unreadable means the icon is shown. */
export function readSkipTaskbarPreference(): boolean {
  try {
    const text = window.localStorage.getItem(SKIP_TASKBAR_KEY);
    return text !== null && JSON.parse(text) === true;
  } catch {
    return false;
  }
}

/** Stores the preference and announces it; the window has already been changed by the caller. */
export function saveSkipTaskbarPreference(enabled: boolean): void {
  try {
    window.localStorage.setItem(SKIP_TASKBAR_KEY, JSON.stringify(enabled));
  } catch {
    // The change still applies to the running window.
  }
  dispatch<EnabledDetail>(SKIP_TASKBAR_EVENT, { enabled });
}

export function notifyAlwaysOnTopChanged(enabled: boolean): void {
  dispatch<EnabledDetail>(ALWAYS_ON_TOP_EVENT, { enabled });
}

/** Read-aloud speed, kept to one decimal between 0.5 and 2. */
export function clampTtsSpeed(value: number): number {
  if (!Number.isFinite(value)) return DEFAULT_TTS_SPEED;
  return Math.round(Math.min(MAX_TTS_SPEED, Math.max(MIN_TTS_SPEED, value)) * 10) / 10;
}

export function readTtsSpeed(): number {
  let text: string | null = null;
  try {
    text = window.localStorage.getItem(TTS_SPEED_KEY);
  } catch {
    return DEFAULT_TTS_SPEED;
  }
  if (text === null || text.trim() === "") return DEFAULT_TTS_SPEED;
  return clampTtsSpeed(Number(text));
}

export function saveTtsSpeed(value: number): number {
  const speed = clampTtsSpeed(value);
  try {
    window.localStorage.setItem(TTS_SPEED_KEY, speed.toFixed(1));
  } catch {
    // The session page falls back to the default next time.
  }
  return speed;
}
