// Re-render cost of a streaming answer in Chromium: a 10 KB markdown answer with code blocks and
// formulas arrives in 80 ms batches (bench/answersProbe.mjs). Prints p50/p95 in milliseconds.
// Two pages: the bare answer list, and the whole session screen of a live interview around it
// (header, statistics, outline, toolbar), which sees what else an answer batch re-renders.
// Run after `npm run build:test`: node bench/answers-render.mjs [batches] [test build folder]
// PAGE=list or PAGE=session runs one of them.
import { startPreview } from "../e2e/lib/harness.mjs";
import { openBenchPage, startTestService } from "../e2e/lib/answersService.mjs";
import { BATCH_MS, buildAnswer, measureInPage, report } from "./answersProbe.mjs";

const batches = Number(process.argv[2] ?? 120);
const answer = buildAnswer();
const preview = await startPreview(process.argv[3]);
const service = await startTestService(preview.baseUrl);
const modes = process.env.PAGE ? [process.env.PAGE] : ["list", "session"];
try {
  for (const mode of modes) {
    const { page, close } = await openBenchPage(preview, service, mode);
    try {
      await page.getByTestId("bench-view").waitFor({ state: "attached" });
      const samples = await page.evaluate(measureInPage, { text: answer, count: batches, gap: BATCH_MS });
      report(`Chromium, ${mode === "session" ? "session screen" : "answer list"}`, answer, samples);
    } finally {
      await close();
    }
  }
} finally {
  await service.stop();
  await preview.stop();
}
