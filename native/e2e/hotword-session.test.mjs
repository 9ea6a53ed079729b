// A hot-word library in a live interview in the real host: the library is chosen in the start
// dialog, and the recogniser's transcript of a spoken question carries the library's spelling of a
// word it heard in another letter case.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor } from "./lib/webdriver.mjs";
import { api } from "./lib/service.mjs";
import { OUTPUT_SINK, play } from "./lib/pulse.mjs";
import { CHOOSE_OPTION, CLICK, FILL, clickByText, textOf } from "./lib/pageScripts.mjs";
import { startSoundHost } from "./lib/soundHost.mjs";

const HEARD = "How would you run kubernetes and postgresql in production?";
const WITH_HOTWORDS = "How would you run Kubernetes and PostgreSQL in production?";
export const SCREENSHOT = "/tmp/brevanto-hotword-session.png";

describe("a hot-word library in a live interview in the desktop host", () => {
  let host, work, pulse, service, s, spoken;

  const clickWhenReady = (selector, message, timeout = 15000) => waitFor(() => s.execute(CLICK, selector), { message, timeout });
  const status = () => s.execute(`return document.querySelector('[data-testid="interview-session"]')?.dataset.status ?? null`);

  before(async () => {
    host = await startSoundHost("hotword-session");
    ({ work, pulse, service, s } = host);
    const raw = join(work, "raw.wav");
    spoken = join(work, "spoken.wav");
    execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", raw, HEARD]);
    // Quiet before and after the words, so the recogniser hears the question start and end.
    execFileSync("sox", [raw, spoken, "pad", "0.5", "2.5"]);
  });

  after(async () => {
    await host?.stop();
  });

  test("the library chosen at the start rewrites the recognised question", async () => {
    const { token } = await api("/__test/users", { body: { member_days: 30 } });
    const { id: groupId } = await api("/hotword/group/upsert", { token, body: { id: 0, group_name: "Cloud terms" } });
    await api("/hotword/batch_upsert", {
      token,
      body: { group_id: groupId, words: [{ word: "Kubernetes" }, { word: "PostgreSQL", pinned: true }] },
    });
    assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
    // Listen to the machine's sound only, where the test plays the question.
    await s.execute("localStorage.setItem('interviewAudioPreferences', JSON.stringify({ sourceMode: 1 }))");
    await s.navigate("brevanto://localhost/home");

    await clickByText(s, '[data-testid="app-sidebar"] button', "Interview", "sidebar-interview");
    await waitFor(() => s.execute(FILL, '[data-testid="start-company"]', "Acme Cloud"), { message: "the start dialog", timeout: 15000 });
    await clickWhenReady('[data-testid="job-picker-trigger"]', "the position picker");
    await clickWhenReady('[data-testid="job-category-100000"]', "the category");
    await clickWhenReady('[data-testid="job-position-100101"]', "the position");
    await clickWhenReady('[data-testid="job-language-python"]', "the language");
    await clickWhenReady('[data-testid="start-advanced"]', "the advanced fields");
    await waitFor(() => s.execute(CHOOSE_OPTION, '[data-testid="start-hotwords"]', "Cloud terms"), {
      message: "the library chosen in the hot-word field",
    });
    await waitFor(() => s.execute(textOf('[data-testid="start-hotwords"]')).then((v) => (v ?? "").includes("Cloud terms")), {
      message: "the library on the field",
    });
    await clickWhenReady('[data-testid="start-submit"]', "the start button");

    const url = await waitFor(async () => ((current) => (/\/interview\/\d+$/.test(current) ? current : null))(await s.url()), {
      message: "the session's address",
      timeout: 20000,
    });
    const recordId = url.split("/").pop();
    assert.equal((await api("/copilot/detail", { token, query: { record_id: recordId } })).info.hotword_group_id, groupId);
    // What the scripted recogniser "hears"; the library's spelling is applied on the way out.
    await api("/__test/asr/transcript", { body: { record_id: recordId, sentences: [HEARD] } });
    await api("/__test/question_script", { body: { question: WITH_HOTWORDS, answer: "I would run it on managed nodes.", think: "", delay_ms: 0, chunk_size: 16 } });

    await waitFor(async () => (await status()) === "ready", { message: "the session page, ready", timeout: 20000 });
    await clickWhenReady('[data-testid="start-session"]', "the start-session button");
    await waitFor(async () => (await status()) === "live", { message: "the record live", timeout: 15000 });
    await waitFor(
      async () => (await api("/__test/asr/sessions")).sessions.some((x) => x.record_id === recordId && x.started),
      { message: "recognition task started", timeout: 20000 },
    );
    play(pulse.server, OUTPUT_SINK, spoken);
    const question = await waitFor(() => s.execute(textOf('[data-testid="qa-card"] [data-testid="question"]')), {
      message: "the recognised question",
      timeout: 30000,
    }).catch(async (error) => {
      throw new Error(`${error.message}\n${service.log.text.slice(-1500)}`);
    });
    assert.equal(question.trim(), WITH_HOTWORDS);
    writeFileSync(SCREENSHOT, await s.screenshot());
    await clickWhenReady('[data-testid="finish-session"]', "the finish button");
    await waitFor(async () => (await status()) === "finished", { message: "the record finished", timeout: 15000 });
  });
});
