/**
 * The window event that carries relayed translations and settings to the page's translation
 * provider: the sync channel hands them over as it receives them.
 */
export const TRANSLATION_UPDATE_EVENT = "interview-translation-update";

export type TranslationUpdateType = "translation" | "translation_settings";

export interface TranslationUpdateDetail {
  recordId: number;
  type: TranslationUpdateType;
  /** A translation result, or a settings object; checked by the receiver. */
  content: unknown;
}

export function dispatchTranslationUpdate(detail: TranslationUpdateDetail, target: EventTarget = window): void {
  target.dispatchEvent(new CustomEvent<TranslationUpdateDetail>(TRANSLATION_UPDATE_EVENT, { detail }));
}

/** The detail of an event, when it has the expected shape. */
export function readTranslationUpdate(event: Event): TranslationUpdateDetail | null {
  const detail = (event as CustomEvent<unknown>).detail as Partial<TranslationUpdateDetail> | null | undefined;
  if (!detail || typeof detail !== "object") return null;
  if (typeof detail.recordId !== "number" || (detail.type !== "translation" && detail.type !== "translation_settings")) return null;
  return { recordId: detail.recordId, type: detail.type, content: detail.content };
}
