// Interview-question prediction against the substitute service: a guide started from the list page
// moves through its statuses on the service clock, and its outline follows clicks and scrolling.
// Run after `npm run build:test`.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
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

// Held still at the real time so a guide stays queued until the test moves the clock on.
const freezeClock = () => service.post("/__test/clock", { now: Math.floor(Date.now() / 1000) });
const releaseClock = () => service.post("/__test/clock", { now: null });
// One poll period plus slack: the pages only learn of a new status on their next fetch.
const POLL_WAIT = { timeout: 12_000 };

async function userWithResume() {
  const { token } = await service.post("/__test/users", {});
  await service.post(
    "/resume/save",
    {
      resume_id: 0,
      name: "Backend CV",
      work_experience: ["Built the billing service at Acme, 30% faster", "Led the payments migration to Postgres"],
      project_experience: ["Search engine for 2M documents"],
    },
    token,
  );
  return token;
}

// The app root scrolls rather than the window; move every candidate so the test does not depend on which.
const scrollPage = (page, where) =>
  page.evaluate((end) => {
    for (const el of [document.scrollingElement, document.body, document.getElementById("root")]) {
      if (el) el.scrollTop = end === "bottom" ? el.scrollHeight : 0;
    }
  }, where);

const badge = (page) => page.getByTestId("prediction-status").first();

describe("prediction", () => {
  test("a guide started on the list page finishes on the service clock and its outline navigates", async () => {
    await freezeClock();
    const token = await userWithResume();
    // A short window, so the guide scrolls and the outline has a top and a bottom to follow.
    const { page, close } = await openApp(preview, service, { token, path: "/prediction", height: 520 });
    try {
      const jd = page.getByLabel("Job description (optional)");
      // A pasted text over the limit keeps its first 800 units.
      await jd.fill("y".repeat(1000));
      assert.equal((await jd.inputValue()).length, 800);
      await page.getByText("800/800").waitFor();

      await page.getByRole("button", { name: "Create prep guide" }).click();
      await page.locator("[data-sonner-toast]", { hasText: "Choose a resume first." }).waitFor();

      await page.getByLabel("Resume", { exact: true }).selectOption({ label: "Backend CV" });
      await jd.fill("Senior backend engineer, payments");
      await page.getByRole("button", { name: "Create prep guide" }).click();
      await page.waitForURL(/\/prediction\/[1-9]\d*$/);
      await page.getByText("Queued").first().waitFor();
      assert.equal(await badge(page).textContent(), "Queued");
      await page.getByText("Preparing your guide").waitFor();

      await service.post("/__test/clock", { advance_seconds: 5 });
      await page.getByTestId("prediction-status").getByText("Preparing").waitFor(POLL_WAIT);

      await service.post("/__test/clock", { advance_seconds: 30 });
      await page.getByTestId("prediction-status").getByText("Ready").waitFor(POLL_WAIT);
      const outline = page.getByRole("navigation", { name: "Questions" }).getByRole("link");
      await outline.first().waitFor();
      const count = await outline.count();
      assert.ok(count >= 3, `expected several questions, got ${count}`);
      assert.equal(await page.locator("article h2").first().locator("span").first().textContent(), "01");
      assert.equal(await outline.first().getAttribute("aria-current"), "location");
      await page.getByText("Senior backend engineer, payments").waitFor();

      const historyLength = await page.evaluate(() => history.length);
      await outline.nth(1).click();
      await page.waitForFunction(() => location.hash === "#prediction-question-2");
      // The smooth scroll settles with the chosen question at the top, so it stays the active one.
      await page.waitForFunction(
        () => document.querySelectorAll('nav[aria-label="Questions"] a')[1]?.getAttribute("aria-current") === "location",
        undefined,
        { timeout: 5000 },
      );
      assert.equal(await page.evaluate(() => history.length), historyLength, "the fragment replaces, not pushes");

      // At the very bottom the last question is active even when its top never reaches the line.
      await scrollPage(page, "bottom");
      await page.waitForFunction(
        (last) => document.querySelectorAll('nav[aria-label="Questions"] a')[last]?.getAttribute("aria-current") === "location",
        count - 1,
        { timeout: 5000 },
      );
      await scrollPage(page, "top");
      await page.screenshot({ path: "/tmp/h24-prediction-guide.png" });

      await page.getByRole("button", { name: "Back" }).click();
      const row = page.getByTestId("prediction-record").first();
      await row.getByTestId("prediction-status").getByText("Ready").waitFor();
      await row.getByText("Senior backend engineer, payments").waitFor();
      await page.screenshot({ path: "/tmp/h24-prediction-list.png" });
    } finally {
      await close();
      await releaseClock();
    }
  });

  test("a failed guide shows the service's message and stops in its failed state", async () => {
    await freezeClock();
    const token = await userWithResume();
    const resumes = await (await fetch(service.base + "/resume/list", { headers: { "jwt-token": token } })).json();
    const own = resumes.resume.find((r) => r.name === "Backend CV");
    const { record_id: recordId } = await service.post(`/prediction/${own.id}/predict`, {}, token);
    const { page, close } = await openApp(preview, service, { token, path: `/prediction/${recordId}`, language: "zh-CN" });
    try {
      await page.getByTestId("prediction-status").getByText("排队中").waitFor();
      await service.post("/__test/predictions/fail", { record_id: recordId, message: "The model was unavailable" });
      await service.post("/__test/clock", { advance_seconds: 60 });
      await page.getByTestId("prediction-status").getByText("押题失败").waitFor(POLL_WAIT);
      await page.getByText("The model was unavailable").waitFor();
    } finally {
      await close();
      await releaseClock();
    }
  });

  test("the phone page shows the questions returned at once", async () => {
    const token = await userWithResume();
    const { page, close } = await openApp(preview, service, { token, path: "/resume/prediction", width: 390, height: 844 });
    try {
      await page.getByRole("button", { name: "Predict questions" }).click();
      const result = page.getByTestId("resume-prediction-result");
      await result.waitFor();
      await result.getByText("Predicted questions").waitFor();
      assert.ok((await result.locator("article").count()) >= 1);
      await page.locator("[data-sonner-toast]", { hasText: "questions predicted" }).waitFor();
    } finally {
      await close();
    }
  });
});
