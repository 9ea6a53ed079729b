import { randomUUID } from "node:crypto";
import type { ModuleContext } from "../../services.js";
import { insufficientBalance, notInProgress } from "../../http/errors.js";
import { openSse } from "../../http/sse.js";
import { isMember } from "../../auth/users.js";
import { isRunning, ownRecord } from "../../domain/records.js";
import { buildAnswer, buildThink, buildToolSteps } from "./generate.js";
import type { AnswerScripts } from "./scripts.js";
import { keepExchange } from "./exchanges.js";
import { streamAnswer } from "./stream.js";
import { exchangeRelay } from "./relay.js";
import { flagsFor, imageMaker, recallKnowledge } from "./tools.js";
import { requireToolLevels } from "../../domain/toolLevels.js";

const MAX_QUESTION_LENGTH = 20000;

/** POST /copilot/question: the answer to one spoken or typed question, as server-sent events. */
export function registerQuestion({ router, services }: ModuleContext, scripts: AnswerScripts): void {
  const { db, clock, config, feed } = services;

  router.post("/copilot/question", async (ctx) => {
    const body = await ctx.body();
    const question = body.string("question", { nonBlank: true, maxLength: MAX_QUESTION_LENGTH });
    body.optionalEnum("question_source", [1, 2, 3, 4] as const);
    body.optionalEnum("copilot_mode", [1, 2] as const);
    const recordId = body.id("record_id");
    const webSearch = body.optionalBool("enable_web_search") ?? false;
    const calculator = body.optionalBool("enable_calculator") ?? false;
    const record = ownRecord(db, ctx.user.id, recordId);
    if (!isRunning(record.status)) throw notInProgress("Record is not in progress");
    requireToolLevels(ctx.user, { webSearch });
    if (!isMember(ctx.user, clock.nowSeconds()) && ctx.user.remain_points <= 0) {
      throw insufficientBalance("Insufficient balance, please recharge");
    }
    const script = config.testMode ? scripts.take("question", question) : undefined;
    const askedAt = clock.nowSeconds();
    const relay = exchangeRelay(feed, clock, record.id, randomUUID());
    const stream = relay.tee(openSse(ctx.req, ctx.res, { heartbeatMs: 15000 }));
    relay.opening(question, []);
    const plan = {
      think: buildThink(question),
      toolSteps: buildToolSteps(
        question,
        flagsFor({ webSearch, calculator, codeInterpreter: false, imageProcess: false }, recallKnowledge(db, record), script?.tools),
        askedAt * 1000,
        imageMaker(db, ctx.req, config, ctx.user.id, askedAt),
      ),
      answer: buildAnswer(question),
      fastResponse: record.fast_response === 1,
    };
    const exchange = await streamAnswer(stream, plan, script, () => ctx.req.socket.destroy());
    if (exchange) keepExchange(db, record.id, exchange, { question, images: [], type: 1, askedAt, sessionId: relay.sessionId });
  });
}
