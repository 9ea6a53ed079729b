import { randomUUID } from "node:crypto";
import type { Db } from "../../db/index.js";
import { badRequest } from "../../http/errors.js";
import type { Fields } from "../../http/fields.js";
import { DEFAULT_LANGUAGE_NAME, findLanguage, type SpeechLanguage } from "../../domain/languages.js";
import { RecordStatus, type NewRecordItem } from "../../domain/records.js";
import { TRANSLATION_SETTING_VALUES } from "../../domain/translations.js";

export const SEEDABLE_STATUSES = [1, 2, 3, 4, 9] as const;

export interface SeedRecord {
  interviewType: number;
  status: number;
  company: string;
  position: string;
  language: SpeechLanguage;
  jobDesc: string;
  startTime: number;
  endTime: number | null;
  duration: number;
  consumeTime: number;
  questionTranslationLanguage: string;
  answerTranslationLanguage: string;
  translationRevision: number;
}

/** The record fields a test may set; anything left out gets a plain default. */
export function readSeedRecord(body: Fields, now: number): SeedRecord {
  const language = findLanguage(body.optionalString("language_name") ?? DEFAULT_LANGUAGE_NAME);
  if (!language) throw badRequest("language_name is not a supported language");
  return {
    interviewType: body.optionalEnum("interview_type", [1, 2] as const) ?? 1,
    status: body.optionalEnum("status", SEEDABLE_STATUSES) ?? RecordStatus.Ready,
    company: body.optionalString("company") ?? "Company",
    position: body.optionalString("position") ?? "Position",
    language,
    jobDesc: body.optionalString("job_desc") ?? "",
    startTime: body.optionalInt("start_time", { min: 0 }) ?? now,
    endTime: body.optionalInt("end_time", { min: 0 }) ?? null,
    duration: body.optionalInt("duration", { min: 0 }) ?? 0,
    consumeTime: body.optionalInt("consume_time", { min: 0 }) ?? 0,
    questionTranslationLanguage: body.optionalEnum("question_translation_language", TRANSLATION_SETTING_VALUES) ?? "",
    answerTranslationLanguage: body.optionalEnum("answer_translation_language", TRANSLATION_SETTING_VALUES) ?? "",
    translationRevision: body.optionalInt("translation_revision", { min: 0 }) ?? 0,
  };
}

export function readSeedItem(item: Fields, defaultTime: number): NewRecordItem {
  return {
    question: item.optionalString("question") ?? "",
    answer: item.optionalString("answer") ?? "",
    role: item.optionalString("role") ?? "interviewer",
    type: item.optionalInt("type") ?? 1,
    think: item.optionalString("think") ?? "",
    images: (item.raw("images") as unknown[] | undefined) ?? [],
    toolTrace: item.has("tool_trace") ? item.raw("tool_trace") : null,
    sessionId: item.optionalString("session_id", { maxLength: 200 }) ?? randomUUID(),
    createTime: item.optionalInt("create_time", { min: 0 }) ?? defaultTime,
  };
}

export function insertSeedRecord(db: Db, userId: number, record: SeedRecord, createdAt: number): number {
  const info = db
    .prepare(
      `INSERT INTO records (user_id, interview_type, status, company, position, language_name, language_code,
         job_desc, created_at, start_time, end_time, duration, consume_time,
         question_translation_language, answer_translation_language, translation_revision)
       VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    )
    .run(
      userId,
      record.interviewType,
      record.status,
      record.company,
      record.position,
      record.language.name,
      record.language.code,
      record.jobDesc,
      createdAt,
      record.startTime,
      record.endTime,
      record.duration,
      record.consumeTime,
      record.questionTranslationLanguage,
      record.answerTranslationLanguage,
      record.translationRevision,
    );
  return Number(info.lastInsertRowid);
}

export interface SeedHotwordGroup {
  name: string;
  words: { word: string; pinned: boolean }[];
  enabled: boolean;
  lastUsedAt: number | null;
  updatedAt: number;
}

/** `words` holds texts, or objects with `word` and `pinned`. */
export function readSeedHotwordGroup(body: Fields, now: number): SeedHotwordGroup {
  const raw = body.raw("words") ?? [];
  if (!Array.isArray(raw)) throw badRequest("words must be a list");
  const words = raw.map((entry, i) => {
    if (typeof entry === "string") return { word: entry, pinned: false };
    if (entry !== null && typeof entry === "object" && typeof (entry as { word?: unknown }).word === "string") {
      const { word, pinned } = entry as { word: string; pinned?: unknown };
      return { word, pinned: pinned === true };
    }
    throw badRequest(`words[${i}] must be a text or {word, pinned}`);
  });
  return {
    name: body.optionalString("group_name", { maxLength: 100 }) ?? "Hot words",
    words,
    enabled: body.optionalBool("enabled") ?? true,
    lastUsedAt: body.optionalInt("last_used_at", { min: 0 }) ?? null,
    updatedAt: body.optionalInt("updated_at", { min: 0 }) ?? now,
  };
}

export function insertSeedHotwordGroup(db: Db, userId: number, group: SeedHotwordGroup, now: number): number {
  return db.transaction(() => {
    const id = Number(
      db
        .prepare(
          "INSERT INTO hotword_groups (user_id, group_name, enabled, last_used_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
        )
        .run(userId, group.name, group.enabled ? 1 : 0, group.lastUsedAt, now, group.updatedAt).lastInsertRowid,
    );
    const insert = db.prepare("INSERT INTO hotwords (group_id, word, pinned, created_at) VALUES (?, ?, ?, ?)");
    for (const w of group.words) insert.run(id, w.word, w.pinned ? 1 : 0, now);
    return id;
  })();
}

const BULK_COMPANIES = ["Acme", "Globex", "Initech", "Umbrella", "Hooli"];
const BULK_POSITIONS = [
  "Software Engineering > Backend Engineering > Backend Engineer | Python",
  "Software Engineering > Frontend Engineering > Frontend Engineer",
  "Product > Product Management > Product Manager",
];
const BULK_STATUSES = [RecordStatus.Finish, RecordStatus.InProgress, RecordStatus.Ready, RecordStatus.Finish, RecordStatus.Pause];

export interface BulkSeed {
  count: number;
  interviewType: number;
  firstStart: number;
  stepSeconds: number;
  statuses: number[];
}

/** Many records for list tests: companies, positions and statuses cycle, each starts `step_seconds` after the last. */
export function readBulkSeed(body: Fields, now: number): BulkSeed {
  const count = body.int("count", { min: 1, max: 500 });
  const stepSeconds = body.optionalInt("step_seconds", { min: 0 }) ?? 3600;
  const raw = body.raw("statuses");
  let statuses = BULK_STATUSES as number[];
  if (raw !== undefined && raw !== null) {
    if (!Array.isArray(raw) || raw.length === 0 || raw.some((s) => !(SEEDABLE_STATUSES as readonly unknown[]).includes(s))) {
      throw badRequest(`statuses must be a non-empty list of ${SEEDABLE_STATUSES.join(", ")}`);
    }
    statuses = raw as number[];
  }
  return {
    count,
    interviewType: body.optionalEnum("interview_type", [1, 2] as const) ?? 1,
    firstStart: body.optionalInt("start_time", { min: 0 }) ?? now - count * stepSeconds,
    stepSeconds,
    statuses,
  };
}

export function bulkRecord(seed: BulkSeed, i: number): SeedRecord {
  const status = seed.statuses[i % seed.statuses.length]!;
  const startTime = seed.firstStart + i * seed.stepSeconds;
  const finished = status === RecordStatus.Finish;
  const duration = finished ? (i + 1) * 300 : 0;
  return {
    interviewType: seed.interviewType,
    status,
    company: `${BULK_COMPANIES[i % BULK_COMPANIES.length]} ${i + 1}`,
    position: BULK_POSITIONS[i % BULK_POSITIONS.length]!,
    language: findLanguage(DEFAULT_LANGUAGE_NAME)!,
    jobDesc: "",
    startTime,
    endTime: finished ? startTime + duration : null,
    duration,
    consumeTime: duration,
    questionTranslationLanguage: "",
    answerTranslationLanguage: "",
    translationRevision: 0,
  };
}
