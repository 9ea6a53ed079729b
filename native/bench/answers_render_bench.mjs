#!/usr/bin/env node
// Re-render cost of a streaming answer in the host's WebKitGTK: the same answer and in-page
// measurement as the Chromium benchmark (web/bench/answersProbe.mjs), on the answers test page of
// the host built around the web test build (brevanto-test-pages). The test pages open only against
// the substitute service in test mode, so it runs alongside. Two pages, as in Chromium: the bare
// answer list, and the whole session screen of a live interview (PAGE=list or PAGE=session for one;
// CSS='rule' tries a style rule on the page).
//   flock /tmp/brevanto-8002.lock native/e2e/run.sh --program ../bench/answers_render_bench.mjs [batches]
import { resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { privateHome } from "../e2e/lib/desktop.mjs";
import { api, startService } from "../e2e/lib/service.mjs";
import { startSession, waitFor } from "../e2e/lib/webdriver.mjs";
import { BATCH_MS, buildAnswer, measureInPage, report, sessionBenchRecord } from "../../web/bench/answersProbe.mjs";

const batches = Number(process.argv[2] ?? 120);
const here = dirname(fileURLToPath(import.meta.url));
const binary = process.env.BREVANTO_TEST_PAGES_BINARY ?? resolve(here, "../build/brevanto-test-pages");
const answer = buildAnswer();

const service = await startService();
const home = privateHome();
const driver = await startSession({ binary, env: home.env });
const s = driver.session;
try {
  await s.cmd("POST", "/timeouts", { script: 120000 });
  // The app has settled once the root address has moved on to home.
  await waitFor(() => s.execute("return location.pathname === '/home' && !!document.querySelector('#root *')"), {
    message: "app",
    timeout: 30000,
  });
  const modes = process.env.PAGE ? [process.env.PAGE] : ["list", "session"];
  for (const mode of modes) {
    let address = "/__answers?record=0&bench=1";
    if (mode === "session") {
      const { token, user_id: userId } = await api("/__test/users", { body: { member_days: 30 } });
      const stored = await s.invoke("store_auth_token", { token });
      if (!("ok" in stored)) throw new Error(`token not stored: ${JSON.stringify(stored)}`);
      const { record_id: recordId } = await api("/__test/records", { body: sessionBenchRecord(userId) });
      address = `/__answers?record=${recordId}&bench=session`;
    }
    await s.execute(`location.assign(${JSON.stringify(address)})`);
    // The page of the previous mode may still be there for a moment.
    await new Promise((resolve) => setTimeout(resolve, 500));
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=\"bench-view\"]') && !!window.__answersBench"), {
      message: "benchmark view",
      timeout: 30000,
    });
    // CSS='rule' tries a style rule on the page, as the Chromium trace tool does.
    if (process.env.CSS) {
      await s.execute("const style = document.createElement('style'); style.textContent = arguments[0]; document.head.append(style);", process.env.CSS);
    }
    const samples = await s.executeAsync(
      `const done = arguments[arguments.length - 1];
       (${measureInPage.toString()})(arguments[0]).then(done, (error) => done({ error: String(error) }));`,
      { text: answer, count: batches, gap: BATCH_MS },
    );
    if (samples.error) throw new Error(samples.error);
    report(`host WebKitGTK, ${mode === "session" ? "session screen" : "answer list"}`, answer, samples);
  }
} finally {
  await driver.stop();
  home.cleanup();
  await service.stop();
}
