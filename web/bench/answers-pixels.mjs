// Compares how two test builds draw the benchmark's answer: screenshots of the answers list at
// several points of the stream and after it finished, each at the top, a third, two thirds and the
// end of the list, byte for byte. Rendering is deterministic here, so any difference is a change.
// node bench/answers-pixels.mjs <build folder A> [build folder B, default dist-test] [light|dark]
// ANSWER=<markdown file> draws that answer instead, for instance bench/formula-gallery.md, which
// holds formulas of most kinds KaTeX lays out (for a change to how formulas are styled).
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startPreview, testDistDir } from "../e2e/lib/harness.mjs";
import { openAnswersPage, startTestService } from "../e2e/lib/answersService.mjs";
import { buildAnswer } from "./answersProbe.mjs";

const [first, second = testDistDir, theme = "light"] = process.argv.slice(2);
if (!first) throw new Error("usage: node bench/answers-pixels.mjs <build A> [build B] [light|dark]");
const answer = process.env.ANSWER ? readFileSync(process.env.ANSWER, "utf8") : buildAnswer();
const STREAM_POINTS = [0.1, 0.37, 0.5, 0.81];
const SCROLL_POINTS = [0, 0.33, 0.66, 1];

async function shoot(dist, out) {
  const preview = await startPreview(dist);
  const service = await startTestService(preview.baseUrl);
  const { page, close } = await openAnswersPage(preview, service, { query: "&bench=1" });
  const names = [];
  try {
    if (theme === "dark") await page.evaluate(() => document.documentElement.classList.add("dark"));
    await page.waitForFunction(() => Boolean(window.__answersBench));
    const list = page.getByTestId("message-list");
    const set = (text, streaming) => page.evaluate(([t, s]) => window.__answersBench(t, s), [text, streaming]);
    const capture = async (name) => {
      for (const at of SCROLL_POINTS) {
        await list.evaluate((el, f) => {
          el.scrollTop = Math.round((el.scrollHeight - el.clientHeight) * f);
        }, at);
        await page.waitForTimeout(250);
        names.push(`${name}-${at}.png`);
        await list.screenshot({ path: join(out, names.at(-1)), animations: "disabled", caret: "hide" });
      }
      await list.evaluate((el) => (el.scrollTop = 0));
    };
    for (const point of STREAM_POINTS) {
      // The last stretch comes in pieces, as it would live.
      const end = Math.ceil(answer.length * point);
      for (let at = Math.max(1, end - 400); at < end; at += 100) {
        await set(answer.slice(0, at), true);
        await page.waitForTimeout(90);
      }
      await set(answer.slice(0, end), true);
      await page.waitForTimeout(300);
      await capture(`streaming-${point}`);
    }
    await set(answer, false);
    await page.waitForTimeout(300);
    await capture("finished");
  } finally {
    await close();
    await service.stop();
    await preview.stop();
  }
  return names;
}

const folders = [mkdtempSync(join(tmpdir(), "answers-a-")), mkdtempSync(join(tmpdir(), "answers-b-"))];
try {
  const names = await shoot(first, folders[0]);
  await shoot(second, folders[1]);
  let differing = 0;
  for (const name of names) {
    const same = readFileSync(join(folders[0], name)).equals(readFileSync(join(folders[1], name)));
    if (!same) differing += 1;
    console.log(`${same ? "same   " : "differs"} ${name}`);
  }
  console.log(differing ? `${differing} of ${names.length} screenshots differ (kept in ${folders.join(" and ")})` : "all screenshots are the same");
  if (!differing) folders.forEach((folder) => rmSync(folder, { recursive: true, force: true }));
} catch (error) {
  folders.forEach((folder) => rmSync(folder, { recursive: true, force: true }));
  throw error;
}
