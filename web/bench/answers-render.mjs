// Re-render cost of a streaming answer in Chromium: a 10 KB markdown answer with code blocks and
// formulas arrives in 80 ms batches (bench/answersProbe.mjs). Prints p50/p95 in milliseconds.
// Two pages: the bare answer list, and the whole session screen of a live interview around it
// (header, statistics, outline, toolbar), which sees what else an answer batch re-renders.
// Run after `npm run build:test`: node bench/answers-render.mjs [batches] [test build folder...]
// PAGE=list or PAGE=session runs one of them. ROUNDS=n pools the batches of n fresh pages per
// build, which steadies p95; given several builds, the rounds take them in turn, so that a machine
// getting busier or quieter over the run weighs on all of them alike.
import { startPreview } from "../e2e/lib/harness.mjs";
import { openBenchPage, startTestService } from "../e2e/lib/answersService.mjs";
import { BATCH_MS, buildAnswer, measureInPage, report } from "./answersProbe.mjs";

const batches = Number(process.argv[2] ?? 120);
const folders = process.argv.length > 3 ? process.argv.slice(3) : [undefined];
const rounds = Number(process.env.ROUNDS ?? 1);
const modes = process.env.PAGE ? [process.env.PAGE] : ["list", "session"];
const answer = buildAnswer();
const builds = [];
try {
  for (const folder of folders) {
    const preview = await startPreview(folder);
    builds.push({ folder, preview, service: await startTestService(preview.baseUrl), pooled: {} });
  }
  for (let round = 0; round < rounds; round++) {
    for (const build of round % 2 ? [...builds].reverse() : builds) {
      for (const mode of modes) {
        const { page, close } = await openBenchPage(build.preview, build.service, mode);
        try {
          await page.getByTestId("bench-view").waitFor({ state: "attached" });
          const samples = await page.evaluate(measureInPage, { text: answer, count: batches, gap: BATCH_MS });
          const pooled = build.pooled[mode];
          if (!pooled) build.pooled[mode] = samples;
          else {
            pooled.streamed.script.push(...samples.streamed.script);
            pooled.streamed.frame.push(...samples.streamed.frame);
          }
        } finally {
          await close();
        }
      }
    }
  }
  for (const mode of modes) {
    for (const { folder, pooled } of builds) {
      const page = mode === "session" ? "session screen" : "answer list";
      const label = [`Chromium, ${page}`, folder, rounds > 1 && `${rounds} rounds pooled`].filter(Boolean).join(", ");
      report(label, answer, pooled[mode]);
    }
  }
} finally {
  for (const { preview, service } of builds) {
    await service.stop();
    await preview.stop();
  }
}
