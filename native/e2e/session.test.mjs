// The main road of a live interview in the real host: sign in, create a record, open its session,
// an interviewer question spoken into a private PulseAudio null sink → the host's system-audio
// capture → the page's recognizer → the substitute service (127.0.0.1:8002) → the question closes
// → the answer streams into its card → finish. Also measures where the time from the end of the
// spoken question to the first answer text goes.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor, sleep } from "./lib/webdriver.mjs";
import { api } from "./lib/service.mjs";
import { OUTPUT_SINK, play } from "./lib/pulse.mjs";
import { startSoundHost } from "./lib/soundHost.mjs";

const QUESTION = "Could you tell me about your last project?";
const ANSWER = "In my last project I led the **payments** rewrite, moving batch jobs to a streaming pipeline.";
export const SCREENSHOT = "/tmp/brevanto-session-answered.png";
const LEAD_SECONDS = 0.5;


const asrSessions = async (recordId) =>
  (await api("/__test/asr/sessions")).sessions.filter((x) => x.record_id === String(recordId));

// Installed in the page before the question is played: when the answer request left and when the
// first answer text was on screen, in the same clock as the test (epoch milliseconds).
const INSTRUMENT = `
  const timeline = (window.__sessionTimeline = {});
  const originalFetch = window.fetch;
  window.fetch = function (input, init) {
    const url = typeof input === "string" ? input : input && input.url;
    if (url && url.includes("/copilot/question") && timeline.requestAt === undefined) timeline.requestAt = Date.now();
    return originalFetch.apply(this, arguments);
  };
  const check = () => {
    if (timeline.firstAnswerAt !== undefined) return;
    const answer = document.querySelector('[data-testid="qa-card"] [data-testid="answer"]');
    if (answer && answer.textContent.trim() !== "") timeline.firstAnswerAt = Date.now();
  };
  new MutationObserver(check).observe(document.body, { subtree: true, childList: true, characterData: true });
  return true;
`;

describe("a live interview in the desktop host", () => {
  let host, work, pulse, service, s, wav, speechSeconds;

  before(async () => {
    host = await startSoundHost("session-native");
    ({ work, pulse, service, s } = host);
    const spoken = join(work, "spoken.wav");
    wav = join(work, "question.wav");
    const trimmed = join(work, "trimmed.wav");
    execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", spoken, QUESTION]);
    // The voice's own trailing quiet is cut, so the end of the file is the end of the last word.
    execFileSync("sox", [spoken, trimmed, "reverse", "silence", "1", "0.01", "0.5%", "reverse"]);
    speechSeconds = Number(execFileSync("soxi", ["-D", trimmed]).toString().trim());
    // Silence after the words, so the recognizer hears the question end.
    execFileSync("sox", [trimmed, wav, "pad", String(LEAD_SECONDS), "2.5"]);
  });

  after(async () => {
    await host?.stop();
  });

  test("a spoken question is answered on screen, and the record finishes", async () => {
    // Sign in as the app does on the desktop: the token lives in the keychain, not in local storage.
    const { token } = await api("/__test/users", { body: { member_days: 30 } });
    assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
    const { record_id: recordId } = await api("/copilot/create", {
      token,
      body: { interview_type: 1, company: "Acme", position: "Backend engineer", language_name: "英文" },
    });
    await api("/__test/asr/transcript", { body: { record_id: recordId, sentences: [QUESTION] } });
    await api("/__test/question_script", { body: { question: QUESTION, answer: ANSWER, think: "", delay_ms: 0, chunk_size: 16 } });

    await s.execute("localStorage.setItem('interviewAudioPreferences', JSON.stringify({ sourceMode: 1 }))");
    await s.navigate(`brevanto://localhost/interview/${recordId}`);
    await waitFor(() => s.execute(`return document.querySelector('[data-testid="interview-session"]')?.dataset.status === "ready"`), {
      message: "the session page, ready",
      timeout: 20000,
    });
    assert.equal(await s.execute("return localStorage.getItem('authing_token')"), null);
    await s.execute(INSTRUMENT);

    await s.execute(`document.querySelector('[data-testid="start-session"]').click(); return true;`);
    await waitFor(() => s.execute(`return document.querySelector('[data-testid="interview-session"]').dataset.status === "live"`), {
      message: "the record live",
      timeout: 15000,
    });
    assert.equal((await api("/copilot/detail", { token, query: { record_id: recordId } })).info.status, 1);
    // The recognizer connects with the first audio the host delivers (silence from the null sink).
    await waitFor(async () => (await asrSessions(recordId)).some((x) => x.started), { message: "recognition task started", timeout: 15000 });

    const playedAt = Date.now();
    play(pulse.server, OUTPUT_SINK, wav);
    const speechEndAt = playedAt + (LEAD_SECONDS + speechSeconds) * 1000;

    await waitFor(() => s.execute("return window.__sessionTimeline.firstAnswerAt !== undefined"), {
      message: "the first answer text on screen",
      timeout: 20000,
    }).catch(async (error) => {
      const state = await s.execute("return document.querySelector('[data-testid=interview-session]').innerText");
      throw new Error(`${error.message}\npage: ${state}\nasr: ${JSON.stringify(await asrSessions(recordId))}\n${service.log.text.slice(-1500)}`);
    });
    const card = await s.execute(`
      const card = document.querySelector('[data-testid="qa-card"]');
      return { question: card.querySelector('[data-testid="question"]').innerText, count: document.querySelectorAll('[data-testid="qa-card"]').length };`);
    assert.equal(card.question.trim(), QUESTION);

    await waitFor(
      () => s.execute(`return document.querySelector('[data-testid="qa-card"] [data-testid="answer"]').innerText.includes("streaming pipeline")`),
      { message: "the whole answer", timeout: 10000 },
    );
    assert.equal(await s.execute(`return document.querySelector('[data-testid="qa-card"] [data-testid="answer"] strong').textContent`), "payments");

    // Audio from the host is whole PCM16 samples and plenty of it.
    const main = (await asrSessions(recordId)).find((x) => x.sentences > 0);
    assert.ok(main && main.bytes_received >= 6400 * 10, JSON.stringify(await asrSessions(recordId)));
    assert.equal(main.bytes_received % 2, 0);

    const marks = await s.execute(`
      const at = (name) => { const m = performance.getEntriesByName(name); return m.length ? performance.timeOrigin + m[0].startTime : null; };
      return { sentenceEndAt: at("session:sentence-end"), questionClosedAt: at("session:question-closed"), ...window.__sessionTimeline };`);
    const timing = {
      recognition: Math.round(marks.sentenceEndAt - speechEndAt),
      mergeWindow: Math.round(marks.questionClosedAt - marks.sentenceEndAt),
      closeToRequest: Math.round(marks.requestAt - marks.questionClosedAt),
      requestToFirstAnswerText: Math.round(marks.firstAnswerAt - marks.requestAt),
      total: Math.round(marks.firstAnswerAt - speechEndAt),
    };
    console.log(`# timing (ms): ${JSON.stringify(timing)}`);
    writeFileSync("/tmp/brevanto-session-timing.json", JSON.stringify({ marks, speechEndAt, timing }, null, 2));
    assert.ok(timing.mergeWindow >= 480, `the merge window ran: ${JSON.stringify(timing)}`);

    await sleep(300);
    writeFileSync(SCREENSHOT, await s.screenshot());

    await s.execute(`document.querySelector('[data-testid="finish-session"]').click(); return true;`);
    await waitFor(() => s.execute(`return document.querySelector('[data-testid="interview-session"]').dataset.status === "finished"`), {
      message: "the record finished",
      timeout: 15000,
    });
    assert.equal((await api("/copilot/detail", { token, query: { record_id: recordId } })).info.status, 2);
    assert.ok((await asrSessions(recordId)).every((x) => x.finished || !x.started), "recognition stopped");
    // The answer stays on screen after the finish.
    assert.ok(await s.execute(`return document.querySelector('[data-testid="qa-card"] [data-testid="answer"]').innerText.includes("payments")`));
  });
});
