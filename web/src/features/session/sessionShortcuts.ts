import type { ShortcutHandler, ShortcutHandlers } from "@/features/shortcuts";

/** What a session page can do from the keyboard; actions not built yet are simply absent. */
export interface SessionShortcutHandlers {
  screenshot?: ShortcutHandler;
  multiImage?: ShortcutHandler;
  pauseResume?: ShortcutHandler;
  deepThinkToggle?: ShortcutHandler;
  ttsToggle?: ShortcutHandler;
  scrollUp?: ShortcutHandler;
  scrollDown?: ShortcutHandler;
  autoScreenshot?: ShortcutHandler;
}

const ALWAYS = ["screenshot", "multiImage", "pauseResume", "deepThinkToggle", "ttsToggle", "scrollUp", "scrollDown"] as const;

/** The handler set of the "interview" scope; automatic screenshots belong to written tests only. */
export function pickSessionShortcutHandlers(handlers: SessionShortcutHandlers, autoScreenshotEnabled: boolean): ShortcutHandlers {
  const picked: ShortcutHandlers = {};
  for (const action of ALWAYS) if (handlers[action]) picked[action] = handlers[action];
  if (autoScreenshotEnabled && handlers.autoScreenshot) picked.autoScreenshot = handlers.autoScreenshot;
  return picked;
}
