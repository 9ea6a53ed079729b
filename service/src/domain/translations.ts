import type { Db } from "../db/index.js";
import type { RecordRow } from "./records.js";
import { TRANSLATION_LANGUAGES } from "./languages.js";

export const TRANSLATION_KINDS = ["question", "answer"] as const;
export type TranslationKind = (typeof TRANSLATION_KINDS)[number];

export type TranslationLanguage = (typeof TRANSLATION_LANGUAGES)[number];
/** A record's setting for one kind: a language, or empty for no translation. */
export const TRANSLATION_SETTING_VALUES = ["", ...TRANSLATION_LANGUAGES] as const;

/** Longest source text one request may carry, in code points; longer questions arrive in pieces. */
export const TRANSLATION_LENGTH_LIMITS: Record<TranslationKind, number> = { question: 4000, answer: 16000 };

export interface TranslationSettings {
  question_translation_language: string;
  answer_translation_language: string;
  translation_revision: number;
}

/** One translation as the stream and the record detail carry it. */
export interface TranslationResult {
  record_id: number;
  kind: TranslationKind;
  source: string;
  text: string;
  language: string;
  revision: number;
}

export function translationSettings(record: RecordRow): TranslationSettings {
  return {
    question_translation_language: record.question_translation_language,
    answer_translation_language: record.answer_translation_language,
    translation_revision: record.translation_revision,
  };
}

export function targetLanguage(record: RecordRow, kind: TranslationKind): string {
  return kind === "question" ? record.question_translation_language : record.answer_translation_language;
}

function rot13(text: string): string {
  return text.replace(/[a-z]/gi, (ch) => {
    const base = ch <= "Z" ? 65 : 97;
    return String.fromCharCode(((ch.charCodeAt(0) - base + 13) % 26) + base);
  });
}

/**
 * No translation model runs here: the "translation" is the source with its Latin letters rotated by
 * 13 places behind a mark naming the language. It is deterministic, so tests can assert exact text,
 * and `untranslate` gives the source back.
 */
export function translate(source: string, language: string): string {
  return `[${language}] ${rot13(source)}`;
}

export function untranslate(text: string): { language: string; source: string } | null {
  const match = /^\[([^\]]+)\] ([\s\S]*)$/.exec(text);
  return match ? { language: match[1]!, source: rot13(match[2]!) } : null;
}

interface TranslationRow {
  record_id: number;
  kind: TranslationKind;
  source: string;
  text: string;
  language: string;
  revision: number;
}

/** Keeps the finished translation of one text; a later one for the same text and language replaces it. */
export function storeTranslation(db: Db, result: TranslationResult, now: number): void {
  db.prepare(
    `INSERT INTO record_translations (record_id, kind, language, source, text, revision, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?)
     ON CONFLICT (record_id, kind, language, source)
     DO UPDATE SET text = excluded.text, revision = excluded.revision, created_at = excluded.created_at
     WHERE excluded.revision >= record_translations.revision`,
  ).run(result.record_id, result.kind, result.language, result.source, result.text, result.revision, now);
}

export function recordTranslations(db: Db, recordId: number): TranslationResult[] {
  return db
    .prepare("SELECT record_id, kind, source, text, language, revision FROM record_translations WHERE record_id = ? ORDER BY id")
    .all(recordId) as TranslationRow[];
}

/**
 * Changes a record's translation languages. Every change raises the revision, so a client still
 * holding the old settings is told they changed instead of being sent translations it did not ask for.
 */
export function updateTranslationSettings(
  db: Db,
  record: RecordRow,
  changes: Partial<Pick<TranslationSettings, "question_translation_language" | "answer_translation_language">>,
): TranslationSettings {
  const next = {
    question_translation_language: changes.question_translation_language ?? record.question_translation_language,
    answer_translation_language: changes.answer_translation_language ?? record.answer_translation_language,
  };
  const row = db
    .prepare(
      `UPDATE records SET question_translation_language = ?, answer_translation_language = ?,
         translation_revision = translation_revision + 1
       WHERE id = ? RETURNING translation_revision`,
    )
    .get(next.question_translation_language, next.answer_translation_language, record.id) as { translation_revision: number };
  return { ...next, translation_revision: row.translation_revision };
}
