// Resumes against the substitute service: editing and saving one resume twice, the tier's resume
// count, importing files made here, a diagnosis that streams into the history, and the phone pages
// of diagnosis and its history.
// Run after `npm run build:test`.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { join } from "node:path";
import { startPreview } from "./lib/harness.mjs";
import { startTestService } from "./lib/answersService.mjs";
import { openApp } from "./lib/appPage.mjs";
import { docxWithLines, pdfWithLines } from "./lib/resumeFiles.mjs";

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

const user = () => service.post("/__test/users", {});
const list = async (token) => {
  const reply = await fetch(service.base + "/resume/list", { headers: { "jwt-token": token } });
  return (await reply.json()).resume.filter((r) => r.resume_type !== 2);
};
const toast = (page, text) => page.locator("[data-sonner-toast]", { hasText: text }).first().waitFor({ timeout: 10_000 });

describe("resumes", () => {
  test("a new resume saved twice stays one resume, and the list counts it", async () => {
    const { token } = await user();
    const { page, close } = await openApp(preview, service, { token, path: "/resume/0" });
    try {
      await page.getByLabel("Resume name").fill("Backend CV");
      await page.getByLabel("Work experience 1").fill("Built the billing service at Acme, 30% faster");
      await page.getByTestId("resume-save").click();
      await toast(page, "Resume saved");
      await page.waitForURL(/\/resume\/[1-9]\d*$/);
      // The blank project entry was dropped by the save; the reloaded resume has none.
      await page.getByTestId("resume-project_experience").getByRole("button", { name: "Add entry" }).click();
      await page.getByLabel("Project experience 1").fill("Search engine for 2M documents");
      await page.getByTestId("resume-save").click();
      await page.waitForFunction(() => document.querySelectorAll("[data-sonner-toast]").length >= 2);
      const saved = await list(token);
      assert.equal(saved.length, 1);
      assert.deepEqual(saved[0].project_experience, ["Search engine for 2M documents"]);
      assert.equal(page.url(), `${preview.baseUrl}/resume/${saved[0].id}`);

      await page.goto(preview.baseUrl + "/resume");
      await page.getByTestId("resume-card").nth(1).waitFor();
      assert.equal(await page.getByTestId("resume-counter-total").locator("p").nth(1).textContent(), "2");
      await page.screenshot({ path: "/tmp/h24-resume-list.png" });
    } finally {
      await close();
    }
  });

  test("a level-1 user with two resumes is refused a third by the page and by the service", async () => {
    const { token } = await user();
    for (const name of ["One", "Two"]) await service.post("/resume/save", { resume_id: 0, name }, token);
    const { page, close } = await openApp(preview, service, { token, path: "/resume" });
    try {
      await page.getByTestId("resume-card").nth(2).waitFor();
      await page.getByRole("button", { name: "Create resume" }).click();
      await toast(page, "Your plan supports 2 resumes");
      assert.match(page.url(), /\/resume$/);
      await assert.rejects(service.post("/resume/save", { resume_id: 0, name: "Three" }, token), /403/);
    } finally {
      await close();
    }
  });

  test("DOCX and PDF files made here are imported, reviewed and saved", async () => {
    const { token, user_id: userId } = await user();
    await service.post("/__test/user_standing", { user_id: userId, cumulative_amount_cents: 1900 });
    const lines = ["Dana Field", "Education", "Riverside University, Computer Science, Bachelor", "Work experience", "Engineer at Acme", "Projects", "Search engine"];
    const { page, close } = await openApp(preview, service, { token, path: "/resume" });
    try {
      for (const [name, mimeType, buffer] of [
        ["dana.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", docxWithLines(lines)],
        ["CV.final.PDF", "application/pdf", pdfWithLines(lines.map((l) => (l === "Dana Field" ? "Dana PDF" : l)))],
      ]) {
        await page.goto(preview.baseUrl + "/resume");
        await page.getByRole("button", { name: "Import resume" }).first().click();
        await page.getByTestId("resume-import-input").setInputFiles({ name, mimeType, buffer });
        await page.getByRole("button", { name: "Parse file" }).click();
        await page.getByTestId("import-draft").waitFor({ timeout: 20_000 });
        await page.getByRole("button", { name: "Save resume" }).click();
        await page.waitForURL(/\/resume\/[1-9]\d*$/);
      }
      const saved = await list(token);
      assert.deepEqual(saved.map((r) => r.name).sort(), ["Dana Field", "Dana PDF"]);
      for (const r of saved) {
        assert.deepEqual([r.work_experience, r.project_experience, r.education[0].school], [["Engineer at Acme"], ["Search engine"], "Riverside University"]);
      }
    } finally {
      await close();
    }
  });

  test("a diagnosis streams into the dialog and lands in the history", async () => {
    const { token } = await user();
    const { page, close } = await openApp(preview, service, { token, path: "/resume" });
    try {
      const card = page.getByTestId("resume-card").first();
      await card.getByRole("button", { name: "AI review" }).click();
      await page.getByRole("button", { name: "Start review" }).click();
      await page.getByRole("alertdialog").getByRole("button", { name: "Start" }).click();
      await toast(page, "Review complete");
      const output = page.getByTestId("diagnosis-output");
      assert.match(await output.textContent(), /Suggestions/);
      await page.getByRole("button", { name: "Close" }).first().click();
      await card.getByRole("button", { name: "Reviews" }).click();
      await page.getByTestId("diagnosis-record").first().click();
      await page.getByText("Review details").waitFor();
      await page.screenshot({ path: "/tmp/h24-diagnosis-history.png" });
    } finally {
      await close();
    }
  });

  test("on a phone the actions sit in a menu, and diagnosis and its history are pages of their own", async () => {
    const { token } = await user();
    const { resume_id: resumeId } = await service.post(
      "/resume/save",
      { resume_id: 0, name: "Phone CV", work_experience: ["Led the payments rewrite at Acme"], project_experience: [] },
      token,
    );
    const { page, close } = await openApp(preview, service, { token, path: "/resume", width: 390, height: 844 });
    try {
      const topBar = page.getByTestId("mobile-top-bar");
      await topBar.getByRole("button", { name: "More actions" }).click();
      await page.getByRole("menuitem", { name: "Import resume" }).waitFor();
      await page.screenshot({ path: "/tmp/h24-phone-resume-menu.png" });
      await page.getByRole("menuitem", { name: "Create resume" }).click();
      await page.waitForURL(/\/resume\/0$/);
      await page.getByLabel("Resume name").waitFor();
      await topBar.getByRole("button", { name: "More actions" }).click();
      await page.getByRole("menuitem", { name: "Back" }).click();
      await page.waitForURL(/\/resume$/);

      const card = page.getByTestId("resume-card").filter({ hasText: "Phone CV" });
      await card.getByRole("button", { name: "AI review" }).click();
      await page.waitForURL(new RegExp(`/resume/diagnose\\?resumeId=${resumeId}&hideBottomTab=true$`));
      await page.getByRole("textbox").fill("Senior backend engineer, payments");
      // No confirmation step on the page: the fixed button starts the review.
      await page.getByTestId("resume-diagnose-start").click();
      await toast(page, "Review complete");
      assert.match(await page.getByTestId("diagnosis-output").textContent(), /Suggestions/);
      await page.screenshot({ path: "/tmp/h24-phone-diagnose.png" });

      await topBar.getByTestId("mobile-back").click();
      await page.waitForURL(/\/resume$/);
      await card.getByRole("button", { name: "Reviews" }).click();
      await page.waitForURL(new RegExp(`/resume/diagnosis-history\\?resumeId=${resumeId}&hideBottomTab=true$`));
      await page.getByTestId("diagnosis-record").first().click();
      await page.waitForURL(new RegExp(`/resume/diagnosis-detail\\?recordId=\\d+&hideBottomTab=true&resumeId=${resumeId}$`));
      const detail = page.getByTestId("diagnosis-detail-page");
      assert.match(await detail.textContent(), /Senior backend engineer, payments/);
      assert.match(await detail.textContent(), /Suggestions/);
      await page.screenshot({ path: "/tmp/h24-phone-diagnosis-detail.png" });
      await topBar.getByTestId("mobile-back").click();
      await page.waitForURL(new RegExp(`/resume/diagnosis-history\\?hideBottomTab=true&resumeId=${resumeId}$`));
      await page.getByTestId("diagnosis-record").first().waitFor();
    } finally {
      await close();
    }
  });

  test("the phone pages explain an unknown resume or record and lead back", async () => {
    const { token } = await user();
    const { page, close } = await openApp(preview, service, { token, width: 390, height: 844 });
    try {
      for (const [path, button, target] of [
        ["/resume/diagnose?resumeId=999999", "Back to resumes", /\/resume$/],
        ["/resume/diagnosis-detail?resumeId=7", "Review history", /\/resume\/diagnosis-history\?hideBottomTab=true&resumeId=7$/],
        ["/resume/diagnosis-history", "Back to resumes", /\/resume$/],
      ]) {
        await page.goto(preview.baseUrl + path);
        await page.getByRole("button", { name: button }).click();
        await page.waitForURL(target);
      }
      await page.goto(preview.baseUrl + "/resume/diagnosis-detail?recordId=999999");
      await page.getByText("Could not load the review history.").waitFor();
      await page.getByRole("button", { name: "Retry" }).waitFor();
    } finally {
      await close();
    }
  });

  test("the phone diagnosis page in Chinese and the dark theme", async () => {
    const { token } = await user();
    const { resume_id: resumeId } = await service.post("/resume/save", { resume_id: 0, name: "手机简历", work_experience: ["负责支付系统重构"] }, token);
    const { page, close } = await openApp(preview, service, {
      token,
      width: 390,
      height: 844,
      language: "zh",
      beforeLoad: [[() => localStorage.setItem("app_theme", "dark")]],
      path: `/resume/diagnose?resumeId=${resumeId}&hideBottomTab=true`,
    });
    try {
      await page.getByTestId("resume-diagnose-page").getByText("手机简历").waitFor();
      await page.getByTestId("mobile-title").getByText("简历诊断").waitFor();
      await page.screenshot({ path: join("/tmp", "h24-phone-diagnose-zh-dark.png") });
    } finally {
      await close();
    }
  });
});
