// Live translation on the session page in Chromium against the substitute service: typed questions
// and their answers are shown beside translations streamed from /copilot/translate, a settings change
// on the service makes the page re-ask under the new revision, a relayed settings change moves new
// texts to the new language, and a relayed translation older than the settings is not shown.
// Screenshots go to e2e/screenshots. Needs a test build (npm run build:test).
// Run: node --test e2e/translation.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview, webDir } from "./lib/harness.mjs";
import { launchMapped, startTestService } from "./lib/answersService.mjs";

const shots = join(webDir, "e2e", "screenshots");
mkdirSync(shots, { recursive: true });

const Q1 = "Could you walk me through your last project?";
const A1 = "I led the **payments** rewrite and moved billing to events.";
const Q2 = "How did you test it?";
const A2 = "Contract tests against a *recorded* provider.";
const Q3 = "What would you change today?";
const A3 = "Fewer services.";

let preview, service;

before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});

after(async () => {
  await service?.stop();
  await preview?.stop();
});

// The substitute's translation: the source with Latin letters rotated by 13 behind the language mark.
const rot13 = (text) =>
  text.replace(/[a-z]/gi, (ch) => {
    const base = ch <= "Z" ? 65 : 97;
    return String.fromCharCode(((ch.charCodeAt(0) - base + 13) % 26) + base);
  });
const translated = (source, language) => `[${language}] ${rot13(source)}`;
/** What the page shows of a markdown translation: its text without emphasis marks. */
const shown = (source, language) => translated(source, language).replace(/\*+/g, "");

async function openSession({ status = 1, question = "ja", answer = "zh-CN", revision = 0, items, language = "en", theme = "light" } = {}) {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  const { record_id: recordId } = await service.post("/__test/records", {
    user_id: userId,
    status,
    company: "Acme",
    position: "Backend engineer",
    question_translation_language: question,
    answer_translation_language: answer,
    translation_revision: revision,
    items,
  });
  const session = await launchMapped(service.port, { viewport: { width: 1100, height: 900 }, locale: language === "zh" ? "zh-CN" : "en-US" });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  const translateRequests = [];
  let detailLoads = 0;
  page.on("request", (request) => {
    const path = new URL(request.url()).pathname;
    if (path === "/copilot/translate") translateRequests.push(JSON.parse(request.postData() ?? "{}"));
    if (path === "/copilot/detail") detailLoads += 1;
  });
  await page.addInitScript(
    ([stored, storedLanguage, storedTheme]) => {
      localStorage.setItem("authing_token", stored);
      localStorage.setItem("brevanto_ui_language", storedLanguage);
      localStorage.setItem("app_theme", storedTheme);
    },
    [token, language, theme],
  );
  await page.goto(`${preview.baseUrl}/interview/${recordId}`);
  await page.getByTestId("interview-session").waitFor();
  return { page, recordId, translateRequests, detailLoads: () => detailLoads, close: session.close };
}

async function ask(page, question, answer) {
  await service.post("/__test/question_script", { question, answer, delay_ms: 5 });
  await page.getByTestId("typed-question").fill(question);
  await page.getByTestId("send-typed-question").click();
}

const cardOf = (page, question) => page.getByTestId("qa-card").filter({ hasText: question });
const viewOf = (page, question, kind) => cardOf(page, question).locator(`[data-translation-kind="${kind}"]`);
const segmentOf = (page, question, kind, state = "complete") => viewOf(page, question, kind).locator(`[data-translation-segment="${state}"]`);

async function translationText(page, question, kind) {
  const segment = segmentOf(page, question, kind);
  await segment.waitFor({ timeout: 15_000 });
  return segment.textContent();
}

function relay(page, recordId, type, content) {
  return page.evaluate(
    ([id, kind, body]) => window.dispatchEvent(new CustomEvent("interview-translation-update", { detail: { recordId: id, type: kind, content: body } })),
    [recordId, type, content],
  );
}

describe("live translation on the session page", () => {
  test("shows questions and answers beside their translations streamed from the service", async () => {
    // Slow pieces for the answer, so the page is seen while the translation streams.
    await service.post("/__test/translate_script", { kind: "answer", source: A1, delay_ms: 120, chunk_size: 6 });
    const s = await openSession();
    try {
      await ask(s.page, Q1, A1);
      assert.equal(await translationText(s.page, Q1, "question"), shown(Q1, "ja"));

      const streaming = segmentOf(s.page, Q1, "answer", "streaming");
      await streaming.waitFor({ timeout: 15_000 });
      const partial = await streaming.textContent();
      await s.page.screenshot({ path: join(shots, "translation-streaming-1100-light-en.png") });
      const finished = await translationText(s.page, Q1, "answer");
      assert.equal(finished, shown(A1, "zh-CN"));
      assert.ok(partial.length < finished.length, `"${partial}" arrived before the whole translation`);
      assert.equal(await segmentOf(s.page, Q1, "answer").locator("strong").textContent(), rot13("payments"));

      // Two columns: the source on the left, the labelled translation on the right.
      for (const [kind, label] of [
        ["question", "Japanese translation"],
        ["answer", "Simplified Chinese translation"],
      ]) {
        const view = viewOf(s.page, Q1, kind);
        assert.equal(await view.getAttribute("data-translation-layout"), "parallel");
        const original = await view.locator('[data-translation-column="original"]').boundingBox();
        const translation = await view.getByRole("region", { name: "Translation" }).boundingBox();
        assert.ok(translation.x >= original.x + original.width - 1 && Math.abs(translation.y - original.y) < 2, `${kind} columns side by side`);
        assert.ok((await view.getByRole("region", { name: "Translation" }).textContent()).startsWith(label));
        assert.ok((await view.locator('[data-translation-column="original"]').textContent()).startsWith("Original"));
      }
      assert.equal(await cardOf(s.page, Q1).getByTestId("question-text").textContent(), Q1);

      // The service kept both translations with the record.
      const token = await s.page.evaluate(() => localStorage.getItem("authing_token"));
      const detail = await (await fetch(`${service.base}/copilot/detail?record_id=${s.recordId}`, { headers: { "jwt-token": token } })).json();
      assert.deepEqual(
        detail.translations.map((t) => [t.kind, t.language, t.text]),
        [
          ["question", "ja", translated(Q1, "ja")],
          ["answer", "zh-CN", translated(A1, "zh-CN")],
        ],
      );
      await s.page.screenshot({ path: join(shots, "translation-session-1100-light-en.png") });
    } finally {
      await s.close();
    }
  });

  test("the same two columns in Chinese and the dark theme", async () => {
    const s = await openSession({ language: "zh", theme: "dark", question: "en", answer: "ja" });
    try {
      await ask(s.page, Q2, A2);
      assert.equal(await translationText(s.page, Q2, "answer"), shown(A2, "ja"));
      await translationText(s.page, Q2, "question");
      const region = viewOf(s.page, Q2, "answer").getByRole("region", { name: "译文" });
      assert.ok((await region.textContent()).startsWith("日语译文"));
      await s.page.screenshot({ path: join(shots, "translation-session-1100-dark-zh.png") });
    } finally {
      await s.close();
    }
  });

  test("a revision change re-translates: a refused request is asked again under the newer revision", async () => {
    const s = await openSession({ question: "ja", answer: "ja" });
    try {
      await ask(s.page, Q1, A1);
      await translationText(s.page, Q1, "answer");

      // The service's settings move on while the page still holds revision 0.
      await service.post("/__test/records/translation_settings", { record_id: s.recordId, question_translation_language: "ja" });
      const loadsBefore = s.detailLoads();
      await ask(s.page, Q2, A2);
      assert.equal(await translationText(s.page, Q2, "question"), shown(Q2, "ja"));
      assert.equal(await translationText(s.page, Q2, "answer"), shown(A2, "ja"));
      const revisions = (source) => s.translateRequests.filter((r) => r.source === source).map((r) => r.translation_revision);
      assert.deepEqual(revisions(Q2), [0, 1]);
      // The answer may finish before the record is reloaded: then it too is refused under revision 0 first.
      assert.ok(["1", "0,1"].includes(String(revisions(A2))), `answer revisions: ${revisions(A2)}`);
      assert.ok(s.detailLoads() > loadsBefore, "the record was reloaded for its settings");
      assert.equal(await cardOf(s.page, Q2).getByText("Translation failed").count(), 0);

      // A relayed settings change (the answer language moves to French) applies to new answers only.
      const next = await service.post("/__test/records/translation_settings", { record_id: s.recordId, answer_translation_language: "fr" });
      await relay(s.page, s.recordId, "translation_settings", next);
      await ask(s.page, Q3, A3);
      assert.equal(await translationText(s.page, Q3, "answer"), shown(A3, "fr"));
      assert.deepEqual(revisions(A3), [2]);
      assert.equal(await viewOf(s.page, Q1, "answer").count(), 0, "an earlier answer is not translated into the new language");
      assert.equal(await translationText(s.page, Q1, "question"), shown(Q1, "ja"));
    } finally {
      await s.close();
    }
  });

  test("a relayed translation older than the settings, or of another record, is not shown", async () => {
    const question = "Why did you leave your last job?";
    const s = await openSession({ status: 2, question: "ja", answer: "", revision: 2, items: [{ question, answer: "Growth." }] });
    try {
      const card = cardOf(s.page, question);
      await card.waitFor();
      const result = (fields) => ({ record_id: s.recordId, kind: "question", source: question, text: "[ja] relayed", language: "ja", revision: 2, ...fields });

      await relay(s.page, s.recordId, "translation", result({ revision: 1, text: "[ja] older" }));
      await relay(s.page, s.recordId, "translation", result({ record_id: s.recordId + 1000, text: "[ja] other record" }));
      await relay(s.page, s.recordId + 1000, "translation", result({ text: "[ja] other page" }));
      await relay(s.page, s.recordId, "translation", result({ language: "fr", text: "[fr] other language" }));
      await s.page.waitForTimeout(300);
      assert.equal(await viewOf(s.page, question, "question").count(), 0);

      await relay(s.page, s.recordId, "translation", result({}));
      assert.equal(await translationText(s.page, question, "question"), "[ja] relayed");
      await relay(s.page, s.recordId, "translation", result({ revision: 1, text: "[ja] older" }));
      await s.page.waitForTimeout(300);
      assert.equal(await translationText(s.page, question, "question"), "[ja] relayed");
      // A finished record asks the service for nothing.
      assert.deepEqual(s.translateRequests, []);
    } finally {
      await s.close();
    }
  });
});
