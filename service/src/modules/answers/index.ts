import type { ServiceModule } from "../../services.js";
import { AnswerScripts, readScript } from "./scripts.js";
import { registerQuestion } from "./question.js";
import { registerVision } from "./vision.js";

export { buildAnswer, chunkText } from "./generate.js";

/**
 * The answer streams of a running record. Every stream that answers to its end is kept as an item of
 * the record. Test mode can script what the next answer of a stream does.
 */
export const answersModule: ServiceModule = {
  name: "answers",
  register(ctx) {
    const scripts = new AnswerScripts();
    registerQuestion(ctx, scripts);
    registerVision(ctx, scripts);

    if (!ctx.services.config.testMode) return;
    const { router } = ctx;

    router.publicPost("/__test/question_script", async (req) => {
      scripts.add(readScript(await req.body()));
      return { pending: scripts.size };
    });

    router.publicPost("/__test/question_script/clear", () => {
      scripts.clear();
      return {};
    });
  },
};
