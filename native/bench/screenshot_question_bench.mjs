#!/usr/bin/env node
// Screenshot question latency in the real host: from the screenshot key press (xdotool, with a
// question window in front) to the first answer text on screen, split into
//   capture  key press → the picture reaches the page (key grab, screen grab, JPEG, event),
//   upload   picture in the page → the service's upload reply,
//   stream   upload reply → the first answer text drawn (vision request, the substitute's
//            reasoning phase, rendering).
// Run with the desktop test environment (private display, window manager, keyring), serialised
// with the other users of port 8002:
//   flock /tmp/brevanto-8002.lock native/e2e/run.sh --program ../bench/screenshot_question_bench.mjs [runs]
import { BINARY, privateHome, xdotool } from "../e2e/lib/desktop.mjs";
import { startService } from "../e2e/lib/service.mjs";
import { startSession, sleep, waitFor } from "../e2e/lib/webdriver.mjs";
import {
  WATCH_CARDS,
  cards,
  hostWindowToTheLeft,
  showQuestionWindow,
  signInAtLevel3,
  startWrittenTestByClicks,
} from "../e2e/lib/writtenTest.mjs";

const runs = Number(process.argv[2] ?? 8);

const MARKS = `
  const at = (name) => performance.getEntriesByName(name).map((entry) => performance.timeOrigin + entry.startTime);
  return {
    captured: at("screenshot:captured"),
    uploaded: at("screenshot:uploaded"),
    requested: at("screenshot:vision-requested"),
    firstAnswerAt: window.__firstAnswerAt,
  };`;

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: Math.round(pick(0.5)), min: Math.round(sorted[0]), max: Math.round(sorted.at(-1)) };
}

const service = await startService();
const home = privateHome();
const driver = await startSession({ binary: BINARY, env: home.env });
const s = driver.session;
let question;
try {
  await waitFor(() => s.execute("return document.readyState === 'complete' && !!document.querySelector('#root *')"), {
    message: "page rendered",
    timeout: 20000,
  });
  await signInAtLevel3(s);
  await hostWindowToTheLeft();
  await startWrittenTestByClicks(s);
  question = await showQuestionWindow("Q1. Which is larger, 2^10 or 10^3 ?");
  await s.execute(WATCH_CARDS);

  const rows = [];
  for (let run = 0; run < runs; run++) {
    const before = (await cards(s)).length;
    await xdotool("windowactivate", "--sync", question.id);
    const pressedAt = Date.now();
    await xdotool("key", "--clearmodifiers", "ctrl+q");
    const card = await waitFor(async () => {
      const list = await cards(s);
      return list.length > before && list[0].answer !== "" ? list[0] : null;
    }, { message: `answer ${run + 1}`, timeout: 20000, interval: 20 });
    const marks = await s.execute(MARKS);
    const captured = marks.captured.at(-1);
    const uploaded = marks.uploaded.at(-1);
    const requested = marks.requested.at(-1);
    const firstAnswer = marks.firstAnswerAt[card.id];
    rows.push({
      capture: captured - pressedAt,
      upload: uploaded - captured,
      request: requested - uploaded,
      firstAnswer: firstAnswer - requested,
      stream: firstAnswer - uploaded,
      total: firstAnswer - pressedAt,
    });
    // Past the trigger guard, and the answer streamed out before the next press.
    await sleep(2500);
  }

  console.log(`screenshot key press → first answer text, ${runs} runs (ms)`);
  for (const phase of ["capture", "upload", "stream", "total"]) {
    console.log(`  ${phase.padEnd(8)} ${JSON.stringify(stats(rows.map((row) => row[phase])))}`);
  }
  console.log(`  stream = request ${JSON.stringify(stats(rows.map((r) => r.request)))} + first answer ${JSON.stringify(stats(rows.map((r) => r.firstAnswer)))}`);
  console.log(`  runs: ${JSON.stringify(rows.map((row) => Object.fromEntries(Object.entries(row).map(([k, v]) => [k, Math.round(v)]))))}`);
} finally {
  question?.child.kill();
  await driver.stop();
  home.cleanup();
  await service.stop();
}
