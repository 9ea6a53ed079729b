// Knowledge base pages against the substitute service: create a Q&A base, add, edit, search and
// delete entries, a hostile entry shown as text, and the capacity banner at the tier's limit.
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

const items = (page) => page.getByTestId("knowledge-item");

async function addQa(page, question, answer) {
  await page.getByRole("button", { name: "Add Q&A" }).first().click();
  await page.getByRole("dialog").getByLabel("Question").fill(question);
  await page.getByRole("dialog").getByLabel("Answer").fill(answer);
  await page.getByRole("dialog").getByRole("button", { name: "Create" }).click();
  await page.getByRole("dialog").waitFor({ state: "detached" });
}

describe("knowledge base", () => {
  test("creates a Q&A base, adds, edits, searches and deletes entries; markup stays text", async () => {
    const { token } = await service.post("/__test/users", {});
    const app = await openApp(preview, service, { token, path: "/knowledge" });
    const { page } = app;
    try {
      await page.getByRole("button", { name: "New library" }).first().click();
      await page.getByLabel("Knowledge base name").fill("Backend interviews");
      await page.getByRole("button", { name: "Create and Open" }).click();
      await page.waitForURL(/\/knowledge\/\d+$/);
      await page.getByRole("heading", { name: "Backend interviews" }).waitFor();

      const xss = '<img src=x onerror="window.__xss=1">';
      await addQa(page, "What is a mutex?", "A lock.\nOne holder at a time.");
      await addQa(page, "Hostile", xss);
      await items(page).nth(1).waitFor();
      assert.equal(await items(page).count(), 2);
      // The payload is shown as typed and never runs; line breaks are kept.
      await page.getByText(xss).waitFor();
      assert.equal(await page.evaluate(() => window.__xss), undefined);
      assert.equal(await page.locator("[data-testid=knowledge-item] img").count(), 0);
      const mutex = items(page).filter({ hasText: "What is a mutex?" });
      assert.equal(await mutex.locator("p").first().innerText(), "A lock.\nOne holder at a time.");

      await mutex.getByRole("button", { name: "Edit" }).click();
      await items(page).getByLabel("Answer").fill("A mutual exclusion lock.");
      await items(page).getByRole("button", { name: "Save" }).click();
      await page.getByText("A mutual exclusion lock.").waitFor();

      await page.getByLabel("Search entries").fill("mutex");
      await page.waitForFunction(() => document.querySelectorAll("[data-testid=knowledge-item]").length === 1);
      await page.getByLabel("Search entries").fill("");
      await page.waitForFunction(() => document.querySelectorAll("[data-testid=knowledge-item]").length === 2);

      await items(page).filter({ hasText: "Hostile" }).getByRole("button", { name: "Delete" }).click();
      await page.getByRole("dialog").getByRole("button", { name: "Delete" }).click();
      await page.waitForFunction(() => document.querySelectorAll("[data-testid=knowledge-item]").length === 1);

      // The group list shows the new base with its count.
      await page.getByRole("link", { name: "Back" }).click();
      const card = page.getByTestId("knowledge-group-card").filter({ hasText: "Backend interviews" });
      await card.waitFor();
      assert.match(await card.innerText(), /Q&A pairs: 1/);
    } finally {
      await app.close();
    }
  });

  test("at 80 entries the add button is disabled and the banner turns amber", async () => {
    const { token } = await service.post("/__test/users", {});
    const { id } = await service.post("/knowledge/group/upsert", { id: 0, group_name: "Full", knowledge_type: "qa" }, token);
    const pairs = Array.from({ length: 79 }, (_, i) => ({ question: `Q${i}`, answer: `A${i}` }));
    await service.post("/knowledge/import/confirm", { group_id: id, type: "qa", source_file_name: "a.csv", qa_pairs: pairs }, token);
    const app = await openApp(preview, service, { token, path: `/knowledge/${id}` });
    const { page } = app;
    try {
      await items(page).first().waitFor();
      // 79 of 80 is past the warning share: the blue look.
      assert.match(await page.getByText("Knowledge base is full").locator("xpath=ancestor::*[contains(@class,'border')][1]").getAttribute("class"), /sky/);
      await addQa(page, "The last one", "fits");
      await page.getByText("Limit of 80 entries reached").waitFor();
      assert.match(await page.getByText("Knowledge base is full").locator("xpath=ancestor::*[contains(@class,'border')][1]").getAttribute("class"), /amber/);
      assert.equal(await page.getByRole("button", { name: "Add Q&A" }).first().isDisabled(), true);
    } finally {
      await app.close();
    }
  });

  test("on a phone the import and add buttons sit in the top bar, labelled from 390 px", async () => {
    const { token } = await service.post("/__test/users", {});
    const { id } = await service.post("/knowledge/group/upsert", { id: 0, group_name: "Phone notes", knowledge_type: "qa" }, token);
    for (const [width, labelled] of [[390, true], [360, false]]) {
      const { page, close } = await openApp(preview, service, { token, path: `/knowledge/${id}`, width, height: 800 });
      try {
        const bar = page.getByTestId("mobile-top-bar");
        const add = bar.getByRole("button", { name: "Add Q&A" });
        await add.waitFor();
        await bar.getByRole("button", { name: "Import" }).waitFor();
        // Below 390 px the label is kept for screen readers only (a one-pixel clipped box).
        const { width: labelWidth } = await add.getByText("Add Q&A").boundingBox();
        assert.equal(labelWidth > 10, labelled, `label width ${labelWidth} at ${width} px`);
        await page.screenshot({ path: `/tmp/knowledge-phone-${width}.png` });
        await add.click();
        await page.getByRole("dialog").getByLabel("Question").waitFor();
      } finally {
        await close();
      }
    }
  });
});
