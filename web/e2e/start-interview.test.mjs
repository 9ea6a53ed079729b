// The start-interview form in Chromium against the substitute service: the dialog over a page at
// 1280 px (two-column position picker, counts in the options, a record created and opened), the
// phone page at 390 px (drill-down picker, the required-field strip in both languages, the resume
// from the address), and the translation probe's refusal. Screenshots go to e2e/screenshots.
// Needs a test build (npm run build:test). Run: node --test e2e/start-interview.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { startPreview, webDir } from "./lib/harness.mjs";
import { launchMapped, startTestService } from "./lib/answersService.mjs";

const shots = join(webDir, "e2e", "screenshots");
mkdirSync(shots, { recursive: true });

const BACKEND_PYTHON = "Software Engineering > Backend Engineering > Backend Engineer | Python";
let preview, service;

before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});

after(async () => {
  await service?.stop();
  await preview?.stop();
});

/** A member with one resume, a Q&A knowledge base of two pairs and a hot-word library of three words. */
async function seedAccount() {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  const { resume_id: resumeId } = await service.post("/resume/save", { name: "Backend resume" }, token);
  const { id: knowledgeId } = await service.post(
    "/knowledge/group/upsert",
    { id: 0, group_name: "System design notes", knowledge_type: "qa" },
    token,
  );
  for (const question of ["What is CAP?", "What is a queue for?"]) {
    await service.post("/knowledge/qa/insert", { group_id: knowledgeId, question, answer: "Trade-offs." }, token);
  }
  const { id: hotwordId } = await service.post("/__test/hotword_groups", {
    user_id: userId,
    group_name: "Cloud terms",
    words: ["Kubernetes", "gRPC", "Terraform"],
  });
  return { token, resumeId, knowledgeId, hotwordId };
}

async function getJson(path, token) {
  const reply = await fetch(service.base + path, { headers: { "jwt-token": token } });
  assert.ok(reply.ok, `${path}: ${reply.status}`);
  return reply.json();
}

async function openPage({ token, width, height, language = "en", theme = "light" }) {
  const session = await launchMapped(service.port, {
    viewport: { width, height },
    locale: language === "zh" ? "zh-CN" : "en-US",
    hasTouch: width < 768,
  });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript(
    ([stored, storedLanguage, storedTheme]) => {
      localStorage.setItem("authing_token", stored);
      localStorage.setItem("brevanto_ui_language", storedLanguage);
      localStorage.setItem("app_theme", storedTheme);
    },
    [token, language, theme],
  );
  return { page, close: session.close };
}

/** The dialog as the modal route draws it over the current page: a history entry with the modal key. */
async function openDialog(page) {
  await page.goto(preview.baseUrl + "/home");
  await page.evaluate(() => history.pushState({ usr: { modal: "/start-interview" }, key: "e2e", idx: 1 }, "", location.href));
  await page.reload();
  const dialog = page.getByTestId("start-interview-dialog");
  await dialog.waitFor();
  return dialog;
}

/** Radix popups slide and zoom in; geometry is read once they came to rest. */
const settled = (page) => page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running"));

/** Visible controls below 44 px high, or inputs with text below 16 px: phones need both. */
function smallControls(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll("button, input, textarea, [role=combobox]")]
      .filter((element) => {
        const rect = element.getBoundingClientRect();
        return rect.width > 0 && rect.height > 0 && !element.closest("[data-sonner-toaster]");
      })
      .map((element) => ({
        label: (element.getAttribute("aria-label") || element.textContent || element.tagName).trim().slice(0, 40),
        height: element.getBoundingClientRect().height,
        fontSize: parseFloat(getComputedStyle(element).fontSize),
        input: ["INPUT", "TEXTAREA"].includes(element.tagName),
      }))
      .filter((control) => control.height < 43.5 || (control.input && control.fontSize < 16)),
  );
}

const stripText = (page) => page.getByTestId("start-required-text").textContent();
const stripBadge = (page) => page.getByTestId("start-required-badge").textContent();

async function chooseOption(page, trigger, name) {
  await page.getByTestId(trigger).click();
  await page.getByRole("option", { name }).click();
}

describe("start-interview dialog at 1280 px", () => {
  test("picks a position in two columns, offers the account's lists with counts, creates and opens the record", async () => {
    const account = await seedAccount();
    const { page, close } = await openPage({ token: account.token, width: 1280, height: 860 });
    try {
      const dialog = await openDialog(page);
      await settled(page);
      const box = await dialog.boundingBox();
      assert.ok(box.width <= 500 && box.x > 300, `centred and at most 500 px wide: ${JSON.stringify(box)}`);
      assert.equal(await page.getByTestId("start-required-strip").isVisible(), false, "the strip is for phones only");
      assert.equal(await page.getByTestId("start-submit").isDisabled(), true);
      assert.equal(await page.getByTestId("start-submit").innerText(), "Start");
      await page.screenshot({ path: join(shots, "start-dialog-1280-light-en-empty.png") });

      await page.getByTestId("start-company").fill("Acme Robotics");
      await page.getByTestId("job-picker-trigger").click();
      await page.getByTestId("job-picker-columns").waitFor();
      await settled(page);
      const popup = await page.getByTestId("job-picker-popup").boundingBox();
      const trigger = await page.getByTestId("job-picker-trigger").boundingBox();
      assert.ok(Math.abs(popup.y - (trigger.y + trigger.height) - 8) <= 1, "opens 8 px below the trigger");
      assert.ok(Math.abs(popup.width - 640) <= 1, `40 rem wide from 640 px: ${popup.width}`);
      assert.ok(popup.height <= 512 + 1, `capped at 512 px: ${popup.height}`);
      await page.screenshot({ path: join(shots, "start-picker-1280-light-en.png") });
      // The search field takes the focus once the popup settled.
      await page.waitForFunction(() => document.activeElement?.getAttribute("data-testid") === "job-picker-search");

      // The wheel scrolls the popup's list although the dialog locks the page's scrolling.
      await page.getByTestId("job-category-110000").click();
      const list = page.getByTestId("job-position-110101").locator("xpath=ancestor::div[contains(@class,'overflow-y-auto')][1]");
      await page.getByTestId("job-position-110101").hover();
      await page.mouse.wheel(0, 300);
      await page.waitForFunction((element) => element.scrollTop > 0, await list.elementHandle());

      await page.getByTestId("job-category-100000").click();
      await page.getByTestId("job-position-100101").click();
      await page.getByTestId("job-picker-language-step").waitFor();
      await page.getByTestId("job-language-python").click();
      assert.equal(await page.getByTestId("job-picker-trigger").textContent(), BACKEND_PYTHON);

      await page.getByTestId("start-advanced").click();
      await chooseOption(page, "start-resume", "Backend resume");
      await page.getByTestId("start-knowledge").click();
      await page.getByRole("option", { name: /System design notes/ }).getByText("2 Q&A pairs").waitFor();
      await page.getByRole("option", { name: /System design notes/ }).click();
      await page.getByTestId("start-hotwords").click();
      await page.getByRole("option", { name: /Cloud terms/ }).getByText("3 words").waitFor();
      await page.getByRole("option", { name: /Cloud terms/ }).click();
      await page.getByTestId("start-job-desc").fill("   ");
      await page.getByTestId("start-style-prompt").fill("Short answers");
      await settled(page);
      await page.screenshot({ path: join(shots, "start-dialog-1280-light-en.png") });

      await page.getByTestId("start-submit").click();
      await page.waitForURL(/\/interview\/\d+$/);
      await page.getByTestId("interview-session").waitFor();
      const recordId = page.url().split("/").pop();
      const { info } = await getJson(`/copilot/detail?record_id=${recordId}`, account.token);
      assert.deepEqual(
        {
          company: info.company,
          position: info.position,
          language_name: info.language_name,
          resume_id: info.resume_id,
          knowledge_group_id: info.knowledge_group_id,
          hotword_group_id: info.hotword_group_id,
          job_desc: info.job_desc,
          style_prompt: info.style_prompt,
        },
        {
          company: "Acme Robotics",
          position: BACKEND_PYTHON,
          language_name: "英文",
          resume_id: account.resumeId,
          knowledge_group_id: account.knowledgeId,
          hotword_group_id: account.hotwordId,
          job_desc: "",
          style_prompt: "Short answers",
        },
      );
      // Back returns to the page under the dialog, not to the dialog.
      await page.goBack();
      await page.waitForURL(/\/home$/);
      assert.equal(await page.getByTestId("start-interview-dialog").count(), 0);
    } finally {
      await close();
    }
  });

  test("tells why live translation cannot start, in Chinese, creates nothing, and starts once the service can translate", async () => {
    const account = await seedAccount();
    const { page, close } = await openPage({ token: account.token, width: 1280, height: 860, language: "zh", theme: "dark" });
    try {
      await service.post("/__test/translation_capabilities", { available: false });
      await openDialog(page);
      await page.getByTestId("start-company").fill("   ");
      await page.getByTestId("job-picker-trigger").click();
      await page.getByTestId("job-picker-search").fill("product manager");
      await page.getByTestId("job-picker-results").waitFor();
      await page.screenshot({ path: join(shots, "start-picker-search-1280-dark-zh.png") });
      await page.getByTestId("job-position-110101").click();
      assert.equal(await page.getByTestId("job-picker-trigger").textContent(), "Product > Product Management > Product Manager");

      await page.getByTestId("start-advanced").click();
      await page.getByRole("combobox", { name: "翻译 AI 回答" }).click();
      await page.getByRole("option", { name: "日语" }).click();
      await settled(page);
      await page.screenshot({ path: join(shots, "start-dialog-1280-dark-zh.png") });
      await page.getByTestId("start-submit").click();
      await page.getByText("实时翻译暂不可用，请关闭翻译或稍后再试。").waitFor();
      const { count } = await getJson("/copilot/record?page=1&size=10", account.token);
      assert.equal(count, 0);
      assert.equal(await page.getByTestId("start-company").inputValue(), "   ");

      // Once the service can translate again, the same form (a company of three blanks) is accepted.
      await service.post("/__test/translation_capabilities", {});
      await page.getByTestId("start-submit").click();
      await page.waitForURL(/\/interview\/\d+$/);
      const { info } = await getJson(`/copilot/detail?record_id=${page.url().split("/").pop()}`, account.token);
      assert.equal(info.answer_translation_language, "ja");
      assert.equal(info.question_translation_language, "");
      assert.equal(info.company, "   ");
    } finally {
      await service.post("/__test/translation_capabilities", {});
      await close();
    }
  });
});

describe("start-interview page at 390 px", () => {
  for (const { language, theme, texts } of [
    {
      language: "en",
      theme: "light",
      texts: ["Still needed: Company, Position", "Still needed: Position", "All set. You can start the interview."],
    },
    { language: "zh", theme: "dark", texts: ["还需填写：公司、职位", "还需填写：职位", "已填写完整，可以开始面试。"] },
  ]) {
    test(`walks the required-field strip to ready and starts (${language}, ${theme})`, async () => {
      const account = await seedAccount();
      const { page, close } = await openPage({ token: account.token, width: 390, height: 844, language, theme });
      try {
        await page.goto(`${preview.baseUrl}/interview/start?hideBottomTab=true&resumeId=${account.resumeId}`);
        await page.getByTestId("interview-start-page").waitFor();
        assert.equal(await stripText(page), texts[0]);
        assert.equal(await stripBadge(page), "1/3");
        assert.equal(await page.getByTestId("start-submit").isDisabled(), true);
        await page.getByTestId("start-advanced").click();
        await settled(page);
        assert.deepEqual(await smallControls(page), []);
        await page.getByTestId("start-advanced").click();
        await settled(page);
        await page.screenshot({ path: join(shots, `start-page-390-${theme}-${language}.png`) });

        await page.getByTestId("start-company").fill("Acme");
        assert.equal(await stripText(page), texts[1]);
        assert.equal(await stripBadge(page), "2/3");

        await page.getByTestId("job-picker-trigger").click();
        await page.getByTestId("job-picker-level-categories").waitFor();
        await settled(page);
        const popup = await page.getByTestId("job-picker-popup").boundingBox();
        assert.ok(popup.x >= 8 - 0.5 && popup.x + popup.width <= 390 - 8 + 0.5, `inside the viewport: ${JSON.stringify(popup)}`);
        await page.getByTestId("job-category-100000").click();
        await page.getByTestId("job-picker-search").fill("x");
        assert.deepEqual(await smallControls(page), []);
        await page.getByTestId("job-picker-search").fill("");
        await page.getByTestId("job-subcategory-100100").click();
        await settled(page);
        assert.deepEqual(await smallControls(page), []);
        await page.screenshot({ path: join(shots, `start-picker-390-${theme}-${language}.png`) });
        await page.getByTestId("job-position-100101").click();
        await page.getByTestId("job-language-python").click();

        assert.equal(await stripText(page), texts[2]);
        assert.equal(await stripBadge(page), "3/3");
        assert.equal(await page.getByTestId("start-required-strip").getAttribute("data-ready"), "true");
        await page.getByTestId("start-advanced").click();
        assert.match(await page.getByTestId("start-resume").textContent(), /Backend resume/);
        await settled(page);
        await page.screenshot({ path: join(shots, `start-page-390-${theme}-${language}-ready.png`) });

        await page.getByTestId("start-submit").click();
        await page.waitForURL(/\/interview\/\d+$/);
        const { info } = await getJson(`/copilot/detail?record_id=${page.url().split("/").pop()}`, account.token);
        assert.equal(info.position, BACKEND_PYTHON);
        assert.equal(info.resume_id, account.resumeId);
      } finally {
        await close();
      }
    });
  }
});

describe("start-interview dialog at 390 px, as the desktop host draws it", () => {
  for (const { language, theme, missing, ready } of [
    { language: "en", theme: "dark", missing: "Still needed: Company, Position", ready: "All set. You can start the interview." },
    { language: "zh", theme: "light", missing: "还需填写：公司、职位", ready: "已填写完整，可以开始面试。" },
  ]) {
    test(`is a bottom sheet with the required-field strip (${language}, ${theme})`, async () => {
      const account = await seedAccount();
      const { page, close } = await openPage({ token: account.token, width: 390, height: 844, language, theme });
      try {
        const dialog = await openDialog(page);
        await settled(page);
        const box = await dialog.boundingBox();
        assert.ok(box.x === 0 && box.width === 390 && Math.abs(box.y + box.height - 844) <= 1, `a full-width sheet: ${JSON.stringify(box)}`);
        assert.equal(await stripText(page), missing);
        assert.equal(await page.getByTestId("start-submit").innerText(), language === "en" ? "Start interview" : "开始面试");
        await page.screenshot({ path: join(shots, `start-dialog-390-${theme}-${language}.png`) });

        await page.getByTestId("start-company").fill("Acme");
        await page.getByTestId("job-picker-trigger").click();
        await page.getByTestId("job-picker-custom").click();
        await page.getByTestId("job-picker-custom-input").fill("Sommelier");
        assert.equal(await stripText(page), ready);
        assert.equal(await stripBadge(page), "3/3");
        await page.screenshot({ path: join(shots, `start-dialog-390-${theme}-${language}-ready.png`) });
      } finally {
        await close();
      }
    });
  }
});
