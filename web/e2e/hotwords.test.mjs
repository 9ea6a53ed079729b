// Hot-word libraries against the substitute service: creating a library, bulk-pasting words,
// saving and reloading, and a library at its tier limit. Run after `npm run build:test`.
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

const chips = (page) => page.getByTestId("hotword-chip").locator("span").allTextContents();

async function storedWords(token, groupId) {
  const reply = await fetch(`${service.base}/hotword/list?group_id=${groupId}`, { headers: { "jwt-token": token } });
  return (await reply.json()).list.map((w) => w.word);
}

describe("hot-word libraries", () => {
  test("a new library takes bulk-pasted words, saves them and shows them after a reload", async () => {
    const { token } = await service.post("/__test/users", {});
    const app = await openApp(preview, service, { token, path: "/hotwords" });
    const { page } = app;
    try {
      await page.getByText("No vocabulary lists yet").waitFor();
      await page.getByTestId("hotword-create").click();
      await page.getByLabel("List name").fill("Acme interview");
      await page.getByRole("button", { name: "Create", exact: true }).click();
      await page.getByTestId("hotword-detail-page").waitFor();
      const groupId = Number(new URL(page.url()).pathname.split("/").pop());
      assert.ok(groupId > 0, page.url());
      await page.getByRole("heading", { name: "Acme interview" }).waitFor();

      await page.getByLabel("Add in bulk").fill("Alpha, alpha；Beta;Gamma\nDelta@");
      const counts = page.getByTestId("hotword-bulk-counts");
      assert.equal(await counts.textContent(), "3 terms ready to add1 repeated1 with characters that are not allowed");
      await page.getByRole("button", { name: "Import to List" }).click();
      assert.deepEqual(await chips(page), ["Alpha", "Beta", "Gamma"]);
      assert.equal(await page.getByLabel("Add in bulk").inputValue(), "");

      await page.getByRole("button", { name: "Pin Beta" }).click();
      await page.getByTestId("hotword-save").click();
      await page.getByText("Vocabulary list saved").waitFor();
      assert.deepEqual(await storedWords(token, groupId), ["Alpha", "Beta", "Gamma"]);

      await page.reload();
      await page.getByTestId("hotword-chip").first().waitFor();
      assert.deepEqual(await chips(page), ["Alpha", "Beta", "Gamma"]);
      assert.equal(await page.getByTestId("hotword-chip").nth(1).getAttribute("data-pinned"), "true");
      assert.equal(await page.getByTestId("hotword-save").isDisabled(), true, "nothing unsaved after a reload");

      // The same word in another case replaces it: the service keeps one entry.
      await page.getByRole("button", { name: "Remove Alpha" }).click();
      await page.getByLabel("Add a term").fill("alpha");
      await page.getByLabel("Add a term").press("Enter");
      await page.getByTestId("hotword-save").click();
      await page.waitForFunction(() => document.querySelector('[data-testid="hotword-save"]')?.disabled === true);
      assert.deepEqual((await storedWords(token, groupId)).sort(), ["Beta", "Gamma", "alpha"]);
      await page.screenshot({ path: "/tmp/h23-hotwords-editor.png" });

      await page.goto(preview.baseUrl + "/hotwords");
      const card = page.getByTestId("hotword-group-card");
      await card.waitFor();
      assert.match(await card.textContent(), /Acme interview.*Terms3Pinned1.*Ready.*Not used yet/);
    } finally {
      await app.close();
    }
  });

  test("a library at its limit shows the banner and refuses more words", async () => {
    const { token, user_id: userId } = await service.post("/__test/users", {});
    const words = Array.from({ length: 20 }, (_, i) => `Term ${i + 1}`);
    const { id } = await service.post("/__test/hotword_groups", { user_id: userId, group_name: "Full list", words });
    const app = await openApp(preview, service, { token, path: `/hotwords/${id}` });
    const { page } = app;
    try {
      const banner = page.getByTestId("capacity-banner");
      await banner.waitFor();
      assert.equal(await banner.getAttribute("data-status"), "full");
      assert.match(await banner.textContent(), /Vocabulary list is full.*L1 allows 20\. You have used 20\./);
      assert.equal(await banner.getByRole("link").getAttribute("href"), "/charge");
      assert.equal(await page.getByTestId("hotword-total").textContent(), "20 terms / 20");
      assert.equal(await page.getByLabel("Add a term").isDisabled(), true);
      assert.equal(await page.getByLabel("Add in bulk").isDisabled(), true);

      // One word less: room for one, but two at once are refused with the tier's limit and kept in the field.
      await page.getByRole("button", { name: "Remove Term 20" }).click();
      assert.equal(await banner.getAttribute("data-status"), "warning");
      await page.getByLabel("Add in bulk").fill("One, Two");
      await page.getByRole("button", { name: "Import to List" }).click();
      await page.getByText("Each vocabulary list supports 20 terms. Upgrade to add more.").waitFor();
      assert.equal(await page.getByLabel("Add in bulk").inputValue(), "One, Two");
      assert.equal((await chips(page)).length, 19);
      await page.screenshot({ path: "/tmp/h23-hotwords-limit.png" });
    } finally {
      await app.close();
    }
  });
});
