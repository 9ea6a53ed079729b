import { createHash, randomUUID } from "node:crypto";
import type { ModuleContext } from "../../services.js";
import { badRequest, insufficientBalance, notInProgress } from "../../http/errors.js";
import { openSse } from "../../http/sse.js";
import { isMember } from "../../auth/users.js";
import { isRunning, ownRecord } from "../../domain/records.js";
import { ownUpload, screenshotIdOfUrl } from "../../domain/uploads.js";
import { buildToolSteps, buildVisionAnswer, buildVisionThink, type ImageFacts } from "./generate.js";
import type { AnswerScripts } from "./scripts.js";
import { keepExchange } from "./exchanges.js";
import { streamAnswer } from "./stream.js";
import { exchangeRelay } from "./relay.js";
import { flagsFor, imageMaker, recallKnowledge } from "./tools.js";
import { requireToolLevels } from "../../domain/toolLevels.js";

const MAX_IMAGES = 10;
const END_OF_STREAM = "[DONE]";

/**
 * POST /copilot/vision: the solution to the question in one or more uploaded screenshots, as
 * server-sent events ending with "[DONE]". Only images uploaded here by the same user are read:
 * the service never fetches an address it is given.
 */
export function registerVision({ router, services }: ModuleContext, scripts: AnswerScripts): void {
  const { db, clock, config, feed } = services;

  router.post("/copilot/vision", async (ctx) => {
    const body = await ctx.body();
    const recordId = body.id("record_id");
    const urls = body.optionalStringList("image_urls") ?? [];
    if (urls.length === 0 || urls.length > MAX_IMAGES) throw badRequest(`image_urls must hold 1 to ${MAX_IMAGES} addresses`);
    const ids = urls.map((url, i) => {
      const id = screenshotIdOfUrl(url);
      if (id === null) throw badRequest(`image_urls[${i}] is not an image uploaded to this service`);
      return id;
    });
    const deepThink = body.optionalBool("deep_think") ?? false;
    const webSearch = body.optionalBool("enable_web_search") ?? false;
    const codeInterpreter = body.optionalBool("enable_code_interpreter") ?? false;
    // The code interpreter replaces the calculator, and web search excludes image processing.
    const calculator = (body.optionalBool("enable_calculator") ?? false) && !codeInterpreter;
    const imageProcess = (body.optionalBool("enable_image_process") ?? false) && !webSearch;

    const record = ownRecord(db, ctx.user.id, recordId);
    if (!isRunning(record.status)) throw notInProgress("Record is not in progress");
    requireToolLevels(ctx.user, { deepThink, webSearch, codeInterpreter, imageProcess });
    if (!isMember(ctx.user, clock.nowSeconds()) && ctx.user.remain_points <= 0) {
      throw insufficientBalance("Insufficient balance, please recharge");
    }
    const images: ImageFacts[] = ids.map((id) => {
      const upload = ownUpload(db, ctx.user.id, id);
      return { width: upload.width, height: upload.height, digest: createHash("sha256").update(upload.bytes).digest("hex") };
    });

    const script = config.testMode ? scripts.take("vision", "") : undefined;
    const askedAt = clock.nowSeconds();
    const relay = exchangeRelay(feed, clock, record.id, randomUUID());
    const stream = relay.tee(openSse(ctx.req, ctx.res, { heartbeatMs: 15000 }));
    // The pictures are sent now: whatever the desktop collected for this question is no longer pending.
    feed.publish(record.id, { type: "heartbeat", image_collection: { stage: "submitted", image_urls: urls } });
    relay.opening("", urls);
    const seedText = images.map((i) => i.digest).join("");
    const plan = {
      think: buildVisionThink(images),
      toolSteps: buildToolSteps(
        seedText,
        flagsFor({ webSearch, calculator, codeInterpreter, imageProcess }, recallKnowledge(db, record), script?.tools),
        askedAt * 1000,
        imageMaker(db, ctx.req, config, ctx.user.id, askedAt),
      ),
      answer: buildVisionAnswer(images),
      endMarker: END_OF_STREAM,
    };
    const exchange = await streamAnswer(stream, plan, script, () => ctx.req.socket.destroy());
    if (exchange) keepExchange(db, record.id, exchange, { question: "", images: urls, type: 2, askedAt, sessionId: relay.sessionId });
  });
}
