import type { Fields } from "../../http/fields.js";
import { TRANSLATION_KINDS, type TranslationKind } from "../../domain/translations.js";

/** What a test can make the next translation do. */
export const TRANSLATE_SCRIPT_MODES = ["normal", "error", "drop", "stale"] as const;
export type TranslateScriptMode = (typeof TRANSLATE_SCRIPT_MODES)[number];

export interface TranslateScript {
  mode: TranslateScriptMode;
  /** Only a request of this kind takes the script; absent: either kind. */
  kind?: TranslationKind;
  /** Only a request with exactly this source takes the script; absent: the next request. */
  source?: string;
  /** Milliseconds between events. */
  delayMs?: number;
  /** Code points added by each event. */
  chunkSize?: number;
  /** The text of an "error" event. */
  message?: string;
}

export class TranslateScripts {
  private readonly entries: TranslateScript[] = [];

  add(script: TranslateScript): void {
    this.entries.push(script);
  }

  /** The first script for this exact source, else the first one without a source, of a matching kind. */
  take(kind: TranslationKind, source: string): TranslateScript | undefined {
    const fits = (s: TranslateScript) => s.kind === undefined || s.kind === kind;
    let index = this.entries.findIndex((s) => fits(s) && s.source === source);
    if (index < 0) index = this.entries.findIndex((s) => fits(s) && s.source === undefined);
    if (index < 0) return undefined;
    return this.entries.splice(index, 1)[0];
  }

  clear(): void {
    this.entries.length = 0;
  }

  get size(): number {
    return this.entries.length;
  }
}

export function readTranslateScript(body: Fields): TranslateScript {
  const script: TranslateScript = { mode: body.optionalEnum("mode", TRANSLATE_SCRIPT_MODES) ?? "normal" };
  const kind = body.optionalEnum("kind", TRANSLATION_KINDS);
  if (kind !== undefined) script.kind = kind;
  const source = body.optionalString("source");
  if (source !== undefined) script.source = source;
  const delayMs = body.optionalInt("delay_ms", { min: 0, max: 10000 });
  if (delayMs !== undefined) script.delayMs = delayMs;
  const chunkSize = body.optionalInt("chunk_size", { min: 1, max: 100000 });
  if (chunkSize !== undefined) script.chunkSize = chunkSize;
  const message = body.optionalString("message", { maxLength: 2000 });
  if (message !== undefined) script.message = message;
  return script;
}
