import type { ServiceModule } from "../../services.js";
import { ApiError, ErrorCode, badRequest, notInProgress } from "../../http/errors.js";
import { openSse, teeStream } from "../../http/sse.js";
import { TRANSLATION_LANGUAGES } from "../../domain/languages.js";
import { isRunning, ownRecord } from "../../domain/records.js";
import {
  TRANSLATION_KINDS,
  TRANSLATION_LENGTH_LIMITS,
  TRANSLATION_SETTING_VALUES,
  storeTranslation,
  targetLanguage,
  updateTranslationSettings,
} from "../../domain/translations.js";
import { TranslateScripts, readTranslateScript } from "./scripts.js";
import { streamTranslation } from "./stream.js";

/** The translation protocol the client speaks; it refuses any other version as unsupported. */
export const TRANSLATION_PROTOCOL_VERSION = 2;

interface Capabilities {
  protocol_version: number;
  available: boolean;
}

// The client names a refusal with this message a settings conflict.
const settingsChanged = () => new ApiError(409, ErrorCode.InvalidParameter, "Translation settings changed");

/**
 * Live translation of a running record's questions and answers, each kind into the language its
 * settings name. A request made under other settings than the record's current revision is refused,
 * so nothing is translated into a language the record no longer asks for.
 */
export const translationModule: ServiceModule = {
  name: "translation",
  register({ router, services }) {
    const { db, clock, config, feed } = services;
    const actual: Capabilities = { protocol_version: TRANSLATION_PROTOCOL_VERSION, available: true };
    let scripted: Capabilities | null = null;
    const scripts = new TranslateScripts();

    router.publicGet("/copilot/translation_capabilities", () => ({ ...(scripted ?? actual), languages: [...TRANSLATION_LANGUAGES] }));

    router.post("/copilot/translate", async (ctx) => {
      const body = await ctx.body();
      const recordId = body.id("record_id");
      const kind = body.enumValue("kind", TRANSLATION_KINDS);
      const source = body.string("source", { nonBlank: true, maxLength: TRANSLATION_LENGTH_LIMITS[kind] });
      const revision = body.optionalInt("translation_revision", { min: 0 }) ?? 0;
      const record = ownRecord(db, ctx.user.id, recordId);
      if (!isRunning(record.status)) throw notInProgress("Record is not in progress");
      if (revision !== record.translation_revision) throw settingsChanged();
      const language = targetLanguage(record, kind);
      if (language === "") throw badRequest(`${kind} translation is off for this record`);
      const script = config.testMode ? scripts.take(kind, source) : undefined;
      // The record's viewers follow each translation as it grows, and see it complete.
      const stream = teeStream(openSse(ctx.req, ctx.res, { heartbeatMs: 15000 }), (data, event) => {
        const translation = (data as { translation?: unknown } | null)?.translation;
        if ((event === "delta" || event === "done") && translation && typeof translation === "object") {
          feed.publish(record.id, { type: "translation", content: { ...translation, complete: event === "done" } });
        }
      });
      const request = { record_id: record.id, kind, source, language, revision };
      const result = await streamTranslation(stream, request, script, () => ctx.req.socket.destroy());
      if (result) storeTranslation(db, result, clock.nowSeconds());
    });

    if (!config.testMode) return;

    // Test mode only: answer other capabilities (an older protocol, or unavailable) until cleared with {}.
    router.publicPost("/__test/translation_capabilities", async (ctx) => {
      const body = await ctx.body();
      const version = body.optionalInt("protocol_version", { min: 0 });
      const available = body.optionalBool("available");
      scripted = version === undefined && available === undefined ? null : { protocol_version: version ?? actual.protocol_version, available: available ?? actual.available };
      return { ...(scripted ?? actual) };
    });

    router.publicPost("/__test/translate_script", async (ctx) => {
      scripts.add(readTranslateScript(await ctx.body()));
      return { pending: scripts.size };
    });

    router.publicPost("/__test/translate_script/clear", () => {
      scripts.clear();
      return {};
    });

    // Changes a record's languages as a settings change during a session would, raising the revision.
    router.publicPost("/__test/records/translation_settings", async (ctx) => {
      const body = await ctx.body();
      const recordId = body.id("record_id");
      // An empty text turns that kind off; a missing field leaves it as it is.
      const setting = (name: string) => (body.raw(name) === "" ? "" : body.optionalEnum(name, TRANSLATION_SETTING_VALUES));
      const question = setting("question_translation_language");
      const answer = setting("answer_translation_language");
      const row = db.prepare("SELECT user_id FROM records WHERE id = ?").get(recordId) as { user_id: number } | undefined;
      const record = ownRecord(db, row?.user_id ?? 0, recordId);
      const settings = updateTranslationSettings(db, record, { question_translation_language: question, answer_translation_language: answer });
      feed.publish(record.id, { type: "translation_settings", content: { ...settings } });
      return { ...settings };
    });
  },
};
