// Re-render cost of a streaming answer in Chromium: a 10 KB markdown answer with code blocks and
// formulas arrives in 80 ms batches (bench/answersProbe.mjs). Prints p50/p95 in milliseconds.
// Run after `npm run build:test`: node bench/answers-render.mjs [batches] [test build folder]
import { startPreview } from "../e2e/lib/harness.mjs";
import { openAnswersPage, startTestService } from "../e2e/lib/answersService.mjs";
import { BATCH_MS, buildAnswer, measureInPage, report } from "./answersProbe.mjs";

const batches = Number(process.argv[2] ?? 120);
const answer = buildAnswer();
const preview = await startPreview(process.argv[3]);
const service = await startTestService(preview.baseUrl);
const { page, close } = await openAnswersPage(preview, service, { query: "&bench=1" });
try {
  await page.getByTestId("bench-view").waitFor({ state: "attached" });
  const samples = await page.evaluate(measureInPage, { text: answer, count: batches, gap: BATCH_MS });
  report("Chromium", answer, samples);
} finally {
  await close();
  await service.stop();
  await preview.stop();
}
