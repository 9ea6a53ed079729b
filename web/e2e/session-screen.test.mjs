// The session page's layout against the substitute service: a reopened finished interview shows its
// statistics, outline and stored screenshot question; a phone shows the narrow layout with the tools
// sheet, the outline drawer and the end confirmation; narrowing a ready interview switches it to the
// microphone while keeping the page.
// Run after `npm run build:test`: node --test e2e/session-screen.test.mjs
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp } from "./lib/appPage.mjs";

let preview;
let service;
before(async () => {
  preview = await startPreview();
  service = await startTestService(preview.baseUrl);
});
after(async () => {
  await service?.stop();
  await preview?.stop();
});

const T0 = 1_760_000_000;
const ITEMS = [
  // Stored out of time order: the strip must still see gaps of 20 and 100 seconds.
  {
    question: "Tell me about a hard bug you fixed.",
    answer: "A race in the **cache**.",
    create_time: T0 + 20,
    role: "interviewer",
    tool_trace: { tools: [{ tool: "web_search", status: "completed", events: [], results: { sources: [{ url: "https://example.com/a", title: "A" }] } }] },
  },
  { question: "Why do you want this job?", answer: "The team.", create_time: T0, role: "interviewer" },
  {
    question: `<p><img src="http://127.0.0.1:8002/static/tutorial.webm"></p>`,
    answer: "no",
    create_time: T0 + 120,
    role: "candidate",
  },
];

async function record(extra) {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  const { record_id: recordId } = await service.post("/__test/records", {
    user_id: userId,
    company: "Acme",
    position: "Backend engineer",
    language_name: "英文",
    job_desc: "Build payment services.",
    start_time: T0,
    ...extra,
  });
  return { token, recordId };
}

test("a finished interview shows its statistics, its outline oldest first and the stored questions", async () => {
  const { token, recordId } = await record({ status: 2, end_time: T0 + 600, items: ITEMS });
  for (const [language, theme] of [
    ["en", "light"],
    ["zh", "dark"],
  ]) {
    const { page, close } = await openApp(preview, service, {
      path: `/interview/${recordId}`,
      token,
      language,
      width: 1280,
      height: 860,
      beforeLoad: [[(value) => localStorage.setItem("app_theme", value), theme]],
    });
    try {
      await page.waitForSelector('[data-testid="interview-session"][data-status="finished"][data-layout="wide"]');
      if (language === "en") {
        assert.equal(await page.getByTestId("session-status").textContent(), "Interview finished");
        const stat = (id) => page.getByTestId(`${id}-value`).textContent();
        assert.equal(await stat("stat-total"), "3");
        assert.equal(await stat("stat-valid"), "2", "an answer of \"no\" is not a valid answer");
        assert.equal(await stat("stat-continuous"), "1 times");
        assert.equal(await stat("stat-avg"), "1 Minute 0 Second");
        assert.equal(await stat("stat-language"), "English");
        const entries = page.getByTestId("outline-entry");
        assert.deepEqual(await entries.allTextContents(), [
          "1.Why do you want this job?",
          "2.Tell me about a hard bug you fixed.",
          "3.Image message (1)",
        ]);
        // The stored HTML question is shown as its picture, not as markup.
        const cards = page.getByTestId("qa-card");
        assert.equal(await cards.nth(2).locator("img").count(), 1);
        assert.doesNotMatch(await cards.nth(2).innerText(), /<img|<p>/);
        await page.getByTestId("tool-badge-web_search").waitFor();
        await entries.nth(2).click();
        await page.waitForSelector('[data-testid="outline-entry"][aria-current="true"]:has-text("Image message")');
        await page.getByTestId("stat-job-desc").click();
        await page.getByTestId("job-desc-dialog").getByText("Build payment services.").waitFor();
        await page.keyboard.press("Escape");
        await page.getByTestId("stats-toggle").click();
        assert.equal(await page.getByTestId("session-stats").count(), 0);
        await page.getByTestId("stats-toggle").click();
      }
      await page.screenshot({ path: `/tmp/h22-wide-finished-${language}-${theme}.png` });
    } finally {
      await close();
    }
  }
});

test("a phone shows the narrow layout, with the tools sheet, the outline drawer and the end confirmation", async () => {
  const { token, recordId } = await record({ status: 1, start_time: Math.floor(Date.now() / 1000) - 125, items: ITEMS.slice(0, 2) });
  const { page, close } = await openApp(preview, service, { path: `/interview/${recordId}`, token, width: 390, height: 844 });
  try {
    await page.waitForSelector('[data-testid="interview-session"][data-status="live"][data-layout="narrow"]');
    await page.getByTestId("mobile-session").waitFor();
    assert.equal(await page.getByTestId("session-header").count(), 0, "no wide header on a phone");
    await page.getByTestId("audio-disconnected").waitFor();

    await page.getByTestId("mobile-tools-button").click();
    const sheet = page.getByTestId("mobile-tools-sheet");
    await sheet.getByText("AI tools").first().waitFor();
    const rows = sheet.getByTestId("session-tool-list").locator("[data-testid^=\"ai-tool-\"][data-checked]");
    assert.ok((await rows.count()) >= 3, "the sheet lists the tool rows");
    await page.screenshot({ path: "/tmp/h22-phone-tools-sheet.png" });
    await page.keyboard.press("Escape");
    await sheet.waitFor({ state: "detached" });

    await page.getByTestId("mobile-outline-open").click();
    const drawer = page.getByTestId("mobile-outline-drawer");
    await drawer.getByTestId("outline-entry").first().waitFor();
    // Newest first while the record runs, as the list.
    assert.match(await drawer.getByTestId("outline-entry").first().textContent(), /hard bug/);
    await drawer.getByTestId("outline-entry").nth(1).click();
    await drawer.waitFor({ state: "detached" });
    await page.screenshot({ path: "/tmp/h22-phone-live.png" });

    await page.getByTestId("finish-session").click();
    await page.getByTestId("finish-confirm").waitFor();
    assert.equal(await page.getByTestId("interview-session").getAttribute("data-status"), "live", "nothing ends before the confirmation");
    await page.getByTestId("finish-confirm-button").click();
    await page.waitForSelector('[data-testid="interview-session"][data-status="finished"]', { timeout: 15_000 });
  } finally {
    await close();
  }
});

test("narrowing a ready interview keeps the page and leaves it on the microphone", async () => {
  const { token, recordId } = await record({ status: 3 });
  const { page, close } = await openApp(preview, service, {
    path: `/interview/${recordId}`,
    token,
    width: 1000,
    height: 800,
    beforeLoad: [[() => localStorage.setItem("interviewAudioPreferences", JSON.stringify({ sourceMode: 1 })), null]],
  });
  try {
    await page.waitForSelector('[data-testid="mode-card-1"][data-selected="true"]');
    await page.screenshot({ path: "/tmp/h22-wide-ready.png" });
    const url = page.url();
    await page.setViewportSize({ width: 700, height: 800 });
    await page.waitForSelector('[data-testid="interview-session"][data-layout="narrow"][data-status="ready"]');
    await page.setViewportSize({ width: 1000, height: 800 });
    await page.waitForSelector('[data-testid="mode-card-2"][data-selected="true"]');
    assert.equal(page.url(), url);
  } finally {
    await close();
  }
});
