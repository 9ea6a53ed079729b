/**
 * The rules of a page's live translation, without React: which settings are current, which texts are
 * asked for, skipped, queued, running, translated or failed, and what relayed updates may change.
 * One store lives as long as its session or viewer page.
 */
import {
  StaleTranslationError,
  TranslationStreamError,
  streamTranslation as defaultStream,
  type TranslationRequest,
  type TranslationResultCallback,
} from "./translationStream";
import {
  TRANSLATION_KINDS,
  isComplete,
  isTranslationResult,
  revisionOf,
  targetLanguageOf,
  toTranslationResult,
  translationCacheKey,
  translationSegmentKey,
  type TranslationKind,
  type TranslationResult,
  type TranslationSettings,
} from "./translationResult";
import { codePointLength, translationLengthLimit, translationSegments } from "./translationSegments";
import type { TranslationUpdateDetail } from "./translationUpdates";

/** Keys queued or streaming at once; more wait for a free place. */
export const MAX_ACTIVE_TRANSLATIONS = 24;

export interface TranslationRecord {
  info?: TranslationSettings | null;
  translations?: unknown[] | null;
  details?: { question?: unknown; answer?: unknown }[] | null;
}

export type StreamTranslation = (request: TranslationRequest, signal: AbortSignal, onResult: TranslationResultCallback) => Promise<void>;

export interface TranslationStoreOptions {
  recordId: number;
  viewer?: boolean;
  active?: boolean;
  stream?: StreamTranslation;
  /**
   * Reloads the record when the service said the settings moved on; answers the fresh record, whose
   * settings are applied before the requests that waited for them are decided.
   */
  refetch?: () => Promise<TranslationRecord | undefined>;
}

export interface TranslationSnapshot {
  settings: TranslationSettings;
  results: ReadonlyMap<string, TranslationResult>;
  /** Failed result keys. */
  errors: ReadonlySet<string>;
  /** Kinds that have at least one result, whatever its language. */
  kindsWithResults: ReadonlySet<TranslationKind>;
  /** The latest result of each segment key, whatever its language. */
  bySegment: ReadonlyMap<string, TranslationResult>;
  isSkipped(kind: TranslationKind, source: string): boolean;
}

interface Entry {
  key: string;
  kind: TranslationKind;
  source: string;
  language: string;
}

interface Parked extends Entry {
  /** The revision the refused request was made under. */
  revision: number;
}

function normalizeSettings(settings: TranslationSettings | null | undefined): TranslationSettings {
  return {
    question_translation_language: settings?.question_translation_language ?? "",
    answer_translation_language: settings?.answer_translation_language ?? "",
    translation_revision: revisionOf(settings ?? {}),
  };
}

/** Whether the service refused the request because its settings moved past the request's. */
function isSettingsConflict(error: unknown): boolean {
  return error instanceof StaleTranslationError || (error instanceof TranslationStreamError && error.status === 409);
}

export class TranslationStore {
  private readonly recordId: number;
  private readonly viewer: boolean;
  private readonly stream: StreamTranslation;
  private readonly refetch?: TranslationStoreOptions["refetch"];
  private active: boolean;
  private settings: TranslationSettings = normalizeSettings(null);
  private readonly results = new Map<string, TranslationResult>();
  private readonly failed = new Set<string>();
  private readonly requested = new Set<string>();
  private readonly skipped = new Set<string>();
  /** Queued or running, at most MAX_ACTIVE_TRANSLATIONS. */
  private readonly queued = new Map<string, Entry>();
  /** Asked for while the queue was full, in the order asked. */
  private readonly waiting = new Map<string, Entry>();
  /** Refused for older settings; asked again once newer settings are known. */
  private readonly parked = new Map<string, Parked>();
  private readonly running = new Map<string, { controller: AbortController; kind: TranslationKind }>();
  private readonly chains: Record<TranslationKind, Promise<void>> = { question: Promise.resolve(), answer: Promise.resolve() };
  private refetching = false;
  private readonly listeners = new Set<() => void>();
  private snapshot: TranslationSnapshot | null = null;

  constructor(options: TranslationStoreOptions) {
    this.recordId = options.recordId;
    this.viewer = options.viewer ?? false;
    this.active = options.active ?? false;
    this.stream = options.stream ?? defaultStream;
    this.refetch = options.refetch;
  }

  // ---- React binding ----

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  getSnapshot = (): TranslationSnapshot => {
    if (this.snapshot === null) {
      const results = new Map(this.results);
      const bySegment = new Map<string, TranslationResult>();
      const kindsWithResults = new Set<TranslationKind>();
      for (const result of results.values()) {
        bySegment.set(translationSegmentKey(result.kind, result.source), result);
        kindsWithResults.add(result.kind);
      }
      const skipped = new Set(this.skipped);
      this.snapshot = {
        settings: { ...this.settings },
        results,
        errors: new Set(this.failed),
        kindsWithResults,
        bySegment,
        isSkipped: (kind, source) => skipped.has(translationSegmentKey(kind, source)),
      };
    }
    return this.snapshot;
  };

  private changed(): void {
    this.snapshot = null;
    for (const listener of [...this.listeners]) listener();
  }

  // ---- Record and settings ----

  /**
   * The record as the page first loads it: its settings and stored translations. Texts it already
   * holds are history: when the record has been set up for translation, they are not translated now.
   */
  loadRecord(record: TranslationRecord): void {
    this.applySettings(record.info);
    this.loadStoredTranslations(record.translations);
    const hasRevision = typeof record.info?.translation_revision === "number";
    if (hasRevision || (record.translations?.length ?? 0) > 0) {
      for (const item of record.details ?? []) {
        for (const kind of TRANSLATION_KINDS) {
          const text = item[kind];
          if (typeof text !== "string") continue;
          for (const segment of translationSegments(kind, text, true)) this.skipped.add(translationSegmentKey(kind, segment));
        }
      }
    }
    this.changed();
  }

  /** A reloaded record: newer settings and stored translations; its history is already known. */
  updateRecord(record: TranslationRecord): void {
    this.applySettings(record.info);
    this.loadStoredTranslations(record.translations);
    this.changed();
  }

  private loadStoredTranslations(translations: unknown[] | null | undefined): void {
    for (const value of translations ?? []) {
      if (!isTranslationResult(value) || value.record_id !== this.recordId) continue;
      const result = toTranslationResult(value);
      const key = translationCacheKey(result.kind, result.language, result.source);
      // A result streaming on this page, or relayed under later settings, is newer than the record's.
      if (this.running.has(key) || (this.results.get(key)?.revision ?? -1) > (result.revision ?? 0)) continue;
      this.results.set(key, { ...result, complete: result.complete ?? true });
    }
  }

  /** Settings replace the current ones unless they are older. Returns whether they were taken. */
  applySettings(next: TranslationSettings | null | undefined): boolean {
    if (!next) return false;
    const settings = normalizeSettings(next);
    if (revisionOf(settings) < revisionOf(this.settings)) return false;
    const previous = this.settings;
    this.settings = settings;
    for (const kind of TRANSLATION_KINDS) {
      if (targetLanguageOf(previous, kind) === targetLanguageOf(settings, kind)) continue;
      // What was asked for in the old language stays untranslated in the new one.
      for (const key of this.requested) {
        if ((JSON.parse(key) as [TranslationKind, string])[0] === kind) this.skipped.add(key);
      }
      for (const run of this.running.values()) if (run.kind === kind) run.controller.abort();
      for (const [key, entry] of this.waiting) if (entry.kind === kind) this.waiting.delete(key);
    }
    this.resumeParked();
    this.changed();
    return true;
  }

  // ---- Relayed updates ----

  /** A window event for this page: a relayed translation or relayed settings. */
  receiveUpdate(detail: TranslationUpdateDetail): void {
    if (detail.recordId !== this.recordId) return;
    if (detail.type === "translation_settings") {
      if (detail.content !== null && typeof detail.content === "object") this.applySettings(detail.content as TranslationSettings);
      return;
    }
    if (detail.type !== "translation" || !isTranslationResult(detail.content)) return;
    const result = toTranslationResult(detail.content);
    // Only this record's translations, in the current language, and never one older than the
    // settings or than the translation already held.
    if (result.record_id !== this.recordId) return;
    if (result.language !== targetLanguageOf(this.settings, result.kind)) return;
    const revision = result.revision ?? 0;
    const key = translationCacheKey(result.kind, result.language, result.source);
    const held = this.results.get(key);
    if (revision < revisionOf(this.settings) || revision < (held?.revision ?? 0)) return;
    this.results.set(key, result);
    this.changed();
  }

  // ---- Requests ----

  setActive(active: boolean): void {
    if (active === this.active) return;
    this.active = active;
    if (!active) {
      this.abortAll();
      return;
    }
    // Texts asked for while paused (or cut short by the pause) are asked again.
    for (const key of this.requested) {
      const [kind, source] = JSON.parse(key) as [TranslationKind, string];
      this.request(kind, source);
    }
  }

  private abortAll(): void {
    for (const run of this.running.values()) run.controller.abort();
  }

  /** A view asks for one segment of its text. */
  request = (kind: TranslationKind, source: string): void => {
    const segmentKey = translationSegmentKey(kind, source);
    this.requested.add(segmentKey);
    const language = targetLanguageOf(this.settings, kind);
    if (!language || !this.active || this.viewer || this.skipped.has(segmentKey)) return;
    const key = translationCacheKey(kind, language, source);
    if (isComplete(this.results.get(key)) || this.failed.has(key)) return;
    if (this.queued.has(key) || this.waiting.has(key) || this.parked.has(key)) return;
    const entry = { key, kind, source, language };
    if (this.queued.size >= MAX_ACTIVE_TRANSLATIONS) {
      // A burst waits its turn instead of failing: failed keys are never asked again.
      this.waiting.set(key, entry);
      return;
    }
    this.enqueue(entry);
  };

  private enqueue(entry: Entry): void {
    this.queued.set(entry.key, entry);
    this.chains[entry.kind] = this.chains[entry.kind].then(() => this.run(entry));
  }

  private stillWanted(entry: Entry): boolean {
    return this.active && targetLanguageOf(this.settings, entry.kind) === entry.language;
  }

  private async run(entry: Entry): Promise<void> {
    let refusedAt: number | null = null;
    try {
      if (!this.stillWanted(entry)) return;
      if (codePointLength(entry.source) > translationLengthLimit(entry.kind)) {
        this.failed.add(entry.key);
        this.changed();
        return;
      }
      refusedAt = await this.streamEntry(entry);
    } finally {
      this.queued.delete(entry.key);
      // Parked only once out of the queue, so newer settings can queue it again.
      if (refusedAt !== null) this.park({ ...entry, revision: refusedAt });
      this.admitWaiting();
    }
  }

  /** Streams one entry; answers the request's revision when the service refused it for newer settings. */
  private async streamEntry(entry: Entry): Promise<number | null> {
    const controller = new AbortController();
    this.running.set(entry.key, { controller, kind: entry.kind });
    const revision = revisionOf(this.settings);
    const request = { record_id: this.recordId, kind: entry.kind, source: entry.source, translation_revision: revision };
    try {
      await this.stream(request, controller.signal, (result) => {
        if (controller.signal.aborted || result.language !== targetLanguageOf(this.settings, entry.kind)) return;
        this.results.set(entry.key, result);
        this.changed();
      });
    } catch (error) {
      if (controller.signal.aborted) return null;
      if (isSettingsConflict(error) && this.refetch) return revision;
      this.markFailed(entry.key);
    } finally {
      this.running.delete(entry.key);
    }
    return null;
  }

  private markFailed(key: string): void {
    this.failed.add(key);
    const partial = this.results.get(key);
    if (partial) this.results.set(key, { ...partial, failed: true });
    this.changed();
  }

  /** Moves waiting keys into the queue while there is room and they are still wanted. */
  private admitWaiting(): void {
    for (const [key, entry] of this.waiting) {
      if (this.queued.size >= MAX_ACTIVE_TRANSLATIONS) break;
      this.waiting.delete(key);
      const skipped = this.skipped.has(translationSegmentKey(entry.kind, entry.source));
      if (!this.stillWanted(entry) || this.viewer || skipped || isComplete(this.results.get(key)) || this.failed.has(key)) continue;
      this.enqueue(entry);
    }
  }

  // ---- Settings that moved on ----

  /** The service refused the request's settings: learn the new ones, then decide. */
  private park(entry: Parked): void {
    this.parked.set(entry.key, entry);
    this.changed();
    if (this.refetching || !this.refetch) return;
    this.refetching = true;
    this.refetch()
      .then((record) => {
        if (record) this.updateRecord(record);
        // Still no newer settings: the refusal cannot be explained, so those keys fail.
        for (const parked of [...this.parked.values()]) {
          if (parked.revision >= revisionOf(this.settings)) {
            this.parked.delete(parked.key);
            this.markFailed(parked.key);
          }
        }
      })
      .catch(() => {
        for (const key of [...this.parked.keys()]) {
          this.parked.delete(key);
          this.markFailed(key);
        }
      })
      .finally(() => {
        this.refetching = false;
      });
  }

  /** Parked keys whose kind kept its language are asked again under the newer revision. */
  private resumeParked(): void {
    for (const [key, entry] of this.parked) {
      if (entry.revision >= revisionOf(this.settings)) continue;
      this.parked.delete(key);
      if (targetLanguageOf(this.settings, entry.kind) !== entry.language) continue;
      this.request(entry.kind, entry.source);
    }
  }
}
