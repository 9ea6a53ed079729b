// A first interview in the real host, from the first screen and by the page's own controls: sign in
// from the sidebar with the e-mail code, open the start dialog from the sidebar, pick a position
// with its language, name the company and start; the session page's checks are ready and both audio
// checks pass (a tone into a virtual microphone, the page's own chime through the null sink); a
// spoken question is recognised and answered, the record finishes, and opened again from its route
// it shows the same question and answer.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { waitFor } from "./lib/webdriver.mjs";
import { api } from "./lib/service.mjs";
import { MICROPHONE_SINK, OUTPUT_SINK, play, playLoop } from "./lib/pulse.mjs";
import { startSoundHost } from "./lib/soundHost.mjs";
import { FILL } from "./lib/pageScripts.mjs";

const EMAIL = "first.interview@example.com";
const COMPANY = "Acme Robotics";
const POSITION = "Software Engineering > Backend Engineering > Backend Engineer | Python";
const QUESTION = "Could you tell me about your last project?";
const ANSWER = "In my last project I led the **payments** rewrite, moving batch jobs to a streaming pipeline.";
export const SCREENSHOT = "/tmp/brevanto-first-interview.png";


// A button by its text inside `scope`, only once it is enabled.
const CLICK_BUTTON = `
  const [scope, text] = arguments;
  const button = [...document.querySelectorAll(scope + " button")].find((b) => b.textContent.trim() === text && !b.disabled);
  if (!button) return false;
  button.click();
  return true;`;
const CLICK = `
  const element = document.querySelector(arguments[0]);
  if (!element || element.disabled) return false;
  element.click();
  return true;`;
const attribute = (selector, name) => `return document.querySelector('${selector}')?.getAttribute('${name}') ?? null;`;
const text = (selector) => `return document.querySelector('${selector}')?.innerText ?? null;`;
const SESSION = '[data-testid="interview-session"]';

describe("a first interview in the desktop host, from the first screen", () => {
  let host, work, pulse, service, s, tone, question;

  const clickWhenReady = (selector, message, timeout = 15000) =>
    waitFor(() => s.execute(CLICK, selector), { message, timeout });
  const status = () => s.execute(attribute(SESSION, "data-status"));
  const untilStatus = (wanted, message, timeout = 20000) =>
    waitFor(() => status().then((v) => v === wanted), { message, timeout }).catch(async (error) => {
      throw new Error(`${error.message}\nstatus: ${await status()}\npage: ${await s.execute(text(SESSION))}`);
    });
  const codeFor = (email) =>
    [...service.log.text.matchAll(/sign-in code for (\S+): (\d{6})/g)].filter((m) => m[1] === email).at(-1)?.[2];

  before(async () => {
    host = await startSoundHost("first-interview", { microphone: true });
    ({ work, pulse, service, s } = host);
    tone = join(work, "tone.wav");
    execFileSync("sox", ["-n", "-r", "48000", "-c", "1", "-b", "16", tone, "synth", "2", "sine", "330", "vol", "0.3"]);
    const spoken = join(work, "spoken.wav");
    const trimmed = join(work, "trimmed.wav");
    question = join(work, "question.wav");
    execFileSync("espeak-ng", ["-v", "en-us", "-s", "150", "-w", spoken, QUESTION]);
    execFileSync("sox", [spoken, trimmed, "reverse", "silence", "1", "0.01", "0.5%", "reverse"]);
    // Quiet before and after the words, so the recognizer hears the question start and end.
    execFileSync("sox", [trimmed, question, "pad", "0.5", "2.5"]);
  });

  after(async () => {
    await host?.stop();
  });

  test("sign in, start an interview, pass the checks, get an answer, finish and read it back", async () => {
    // A member with this address already exists, so the e-mail sign-in lands on an account that can start.
    const { token: seededToken } = await api("/__test/users", { body: { email: EMAIL, member_days: 30 } });
    await api("/__test/question_script", { body: { question: QUESTION, answer: ANSWER, think: "", delay_ms: 0, chunk_size: 16 } });

    // Sign in from the sidebar.
    await clickWhenReady('[data-testid="sidebar-sign-in"] button', "the sidebar's sign-in button", 30000);
    await waitFor(() => s.execute(FILL, "[role=dialog] input[type=email]", EMAIL), { message: "e-mail field", timeout: 15000 });
    await waitFor(() => s.execute(CLICK_BUTTON, "[role=dialog]", "Send sign-in code"), { message: "send button", timeout: 15000 });
    const code = await waitFor(() => codeFor(EMAIL), { message: "code in the service log", timeout: 15000 });
    await waitFor(
      () => s.execute(FILL, "[role=dialog] input[autocomplete=one-time-code], [role=dialog] input[inputmode=numeric]", code),
      { message: "code field", timeout: 15000 },
    );
    await waitFor(() => s.execute(CLICK_BUTTON, "[role=dialog]", "Sign in"), { message: "sign-in button", timeout: 15000 });
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=\"sidebar-user\"]')"), {
      message: "the sidebar's user card",
      timeout: 20000,
    });
    assert.match(await s.execute(text('[data-testid="sidebar-user"]')), /first\.interview/);

    // The start dialog from the sidebar's start button.
    await waitFor(() => s.execute(CLICK_BUTTON, '[data-testid="app-sidebar"]', "Interview"), {
      message: "the sidebar's interview button",
      timeout: 15000,
    });
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=\"start-interview-dialog\"]')"), {
      message: "the start dialog",
      timeout: 15000,
    });
    assert.equal(await s.execute("return document.querySelector('[data-testid=\"start-submit\"]').disabled"), true);
    await waitFor(() => s.execute(FILL, '[data-testid="start-company"]', COMPANY), { message: "company field" });
    await clickWhenReady('[data-testid="job-picker-trigger"]', "the position picker");
    await clickWhenReady('[data-testid="job-category-100000"]', "the category");
    await clickWhenReady('[data-testid="job-position-100101"]', "the position");
    await clickWhenReady('[data-testid="job-language-python"]', "the language");
    await waitFor(() => s.execute(text('[data-testid="job-picker-trigger"]')).then((v) => v?.trim() === POSITION), {
      message: "the chosen position on the trigger",
    });
    await clickWhenReady('[data-testid="start-submit"]', "the start button");

    const url = await waitFor(async () => {
      const current = await s.url();
      return /\/interview\/\d+$/.test(current) ? current : null;
    }, { message: "the session's address", timeout: 20000 });
    const recordId = url.split("/").pop();
    const { info } = await api("/copilot/detail", { token: seededToken, query: { record_id: recordId } });
    assert.deepEqual({ company: info.company, position: info.position }, { company: COMPANY, position: POSITION });
    await api("/__test/asr/transcript", { body: { record_id: recordId, sentences: [QUESTION] } });

    await untilStatus("ready", "the session page, ready");
    const items = await waitFor(
      async () => {
        const found = await s.execute(`
          return [...document.querySelectorAll('[data-testid^="pre-start-item-"]')]
            .map((item) => [item.dataset.testid.replace("pre-start-item-", ""), item.dataset.status]);`);
        return found.length > 0 && found.every(([, st]) => st === "ready") ? found : null;
      },
      { message: "every pre-start item ready", timeout: 15000 },
    );
    assert.deepEqual(
      items.map(([id]) => id),
      ["microphone", "system-audio", "screenshot", "accessibility"],
    );

    // The audio checks: a tone into the virtual microphone, then the page's chime through the null sink.
    await clickWhenReady('[data-testid="open-audio-check"]', "the audio check button");
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=\"audio-check-panel\"]')"), {
      message: "the audio check dialog",
      timeout: 15000,
    });
    const speaking = playLoop(pulse.server, MICROPHONE_SINK, tone);
    try {
      await clickWhenReady('[data-testid="audio-check-microphone-toggle"]', "the microphone test button");
      await waitFor(() => s.execute(attribute('[data-testid="audio-check-microphone"]', "data-status")).then((v) => v === "passed"), {
        message: "the microphone row passed",
        timeout: 20000,
      });
      await clickWhenReady('[data-testid="audio-check-microphone-toggle"]', "the microphone stop button");
    } finally {
      await speaking.stop();
    }
    await clickWhenReady('[data-testid="audio-check-system-toggle"]', "the system-audio test button");
    await waitFor(() => s.execute(attribute('[data-testid="audio-check-system"]', "data-status")).then((v) => v === "passed"), {
      message: "the system-audio row passed",
      timeout: 20000,
    });
    await waitFor(() => s.execute(text('[data-testid="audio-check-system-toggle"]')).then((v) => /Start test/.test(v ?? "")), {
      message: "the system test ended with the chime",
      timeout: 15000,
    });
    await clickWhenReady('[data-testid="audio-check-dialog"] button.absolute', "the dialog's close button");
    await waitFor(() => s.execute("return !document.querySelector('[data-testid=\"audio-check-dialog\"]')"), {
      message: "the dialog closed",
    });

    // Live: a question spoken into the machine's output is recognised and answered.
    await clickWhenReady('[data-testid="start-session"]', "the start-session button");
    await untilStatus("live", "the record live");
    await waitFor(
      async () => (await api("/__test/asr/sessions")).sessions.some((x) => x.record_id === recordId && x.started),
      { message: "recognition task started", timeout: 20000 },
    );
    play(pulse.server, OUTPUT_SINK, question);
    await waitFor(
      () => s.execute(text('[data-testid="qa-card"] [data-testid="answer"]')).then((v) => (v ?? "").includes("streaming pipeline")),
      { message: "the whole answer on screen", timeout: 30000 },
    ).catch(async (error) => {
      throw new Error(`${error.message}\npage: ${await s.execute(text(SESSION))}\n${service.log.text.slice(-1500)}`);
    });
    assert.equal((await s.execute(text('[data-testid="qa-card"] [data-testid="question"]'))).trim(), QUESTION);
    assert.equal(await s.execute(`return document.querySelector('[data-testid="qa-card"] [data-testid="answer"] strong')?.textContent`), "payments");
    writeFileSync(SCREENSHOT, await s.screenshot());

    await clickWhenReady('[data-testid="finish-session"]', "the finish button");
    await untilStatus("finished", "the record finished");
    assert.equal((await api("/copilot/detail", { token: seededToken, query: { record_id: recordId } })).info.status, 2);

    // Opened again from its route, the record shows the same exchange.
    await s.navigate("brevanto://localhost/home");
    await waitFor(() => s.execute(`return !document.querySelector('${SESSION}')`), { message: "left the session page", timeout: 15000 });
    await s.navigate(`brevanto://localhost/interview/${recordId}`);
    await waitFor(() => s.execute(text('[data-testid="qa-card"] [data-testid="answer"]')).then((v) => (v ?? "").includes("streaming pipeline")), {
      message: "the saved answer on the reopened record",
      timeout: 20000,
    });
    // The answer renderer loads on first use; until then the answer shows as plain text.
    await waitFor(() => s.execute(`return !!document.querySelector('[data-testid="qa-card"] [data-testid="answer"] strong')`), {
      message: "the saved answer rendered",
      timeout: 20000,
    });
    assert.equal(await status(), "finished");
    const cards = await s.execute(`
      return [...document.querySelectorAll('[data-testid="qa-card"]')].map((card) => ({
        question: card.querySelector('[data-testid="question"]')?.innerText.trim(),
        strong: card.querySelector('[data-testid="answer"] strong')?.textContent,
      }));`);
    assert.deepEqual(cards, [{ question: QUESTION, strong: "payments" }]);
  });
});
