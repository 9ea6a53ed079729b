// Tool badges on answer cards against the substitute service: scripted tool runs give badges whose
// panels and popover show sources, steps and runs, result pictures come through the image proxy and
// preview inside the page, and the proxy refuses an outside address.
// Run after `npm run build:test`: node --test e2e/tool-trace.test.mjs
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { startPreview } from "./lib/harness.mjs";
import { openAnswersPage, startTestService } from "./lib/answersService.mjs";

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

const QUESTION = "How many edges does a complete graph have?";

async function askWithTools(page, tools) {
  await service.post("/__test/question_script", { question: QUESTION, delay_ms: 0, chunk_size: 40, tools });
  await page.getByTestId("ask-input").fill(QUESTION);
  await page.getByTestId("ask-button").click();
  await page.waitForSelector('[data-testid="answer"] [data-streaming="false"]', { timeout: 20_000 });
}

test("scripted tools give one badge each, with sources, steps, runs and proxied pictures behind them", async () => {
  const { page, close } = await openAnswersPage(preview, service, { width: 1000, height: 900 });
  try {
    await askWithTools(page, ["web_search", "calculator", "code_interpreter", "image_process", "knowledge_recall"]);
    const badges = page.getByTestId("tool-trace-badges").first();
    const labels = await badges.locator("button").evaluateAll((nodes) => nodes.map((n) => [n.dataset.testid, n.dataset.status, n.textContent]));
    // Trace order: the knowledge base is consulted before the other tools run.
    assert.deepEqual(labels, [
      ["tool-badge-knowledge_recall", "completed", "Knowledge used"],
      ["tool-badge-web_search", "completed", "3 sources"],
      ["tool-badge-calculator", "completed", "Calculated"],
      ["tool-badge-image_process", "completed", "1 image"],
      ["tool-badge-code_interpreter", "completed", "1 run"],
    ]);
    await page.screenshot({ path: "/tmp/h22-tool-badges.png" });

    // Hovering the search badge opens its sources; a source opens in a separate, unlinked tab.
    await page.getByTestId("tool-badge-web_search").hover();
    const panel = page.getByTestId("tool-panel");
    await panel.waitFor();
    const links = panel.getByTestId("tool-source-link");
    assert.equal(await links.count(), 3);
    await page.context().route("https://example.com/**", (route) => route.fulfill({ contentType: "text/html", body: "<p>outside</p>" }));
    const popupPromise = page.context().waitForEvent("page");
    await links.first().click();
    const popup = await popupPromise;
    await popup.waitForURL(/^https:\/\/example\.com\/articles\/\d+$/, { waitUntil: "commit" });
    assert.equal(await popup.evaluate(() => window.opener), null, "the outside page gets no handle on the app");
    assert.match(page.url(), /\/__answers\?record=/, "the app stays where it was");
    await popup.close();

    // A click pins the image panel; its step pictures arrive through the proxy as local copies.
    await page.mouse.move(0, 0);
    await page.getByTestId("tool-badge-image_process").click();
    const steps = page.getByTestId("tool-image-step");
    await steps.first().waitFor();
    assert.equal(await steps.count(), 2);
    assert.match(await steps.first().innerText(), /Zoom[\s\S]*Image 1[\s\S]*Enlarged the question area[\s\S]*Area \[40, 20, 200, 120\] · ×2/);
    const image = page.getByTestId("tool-image").first();
    await image.waitFor();
    await page.waitForFunction(() => {
      const img = document.querySelector('[data-testid="tool-image"]');
      return img && img.complete && img.naturalWidth > 0;
    });
    assert.match(await image.getAttribute("src"), /^blob:/);
    const pagesBefore = page.context().pages().length;
    await image.click();
    await page.getByRole("dialog", { name: "Image preview" }).waitFor();
    assert.equal(page.context().pages().length, pagesBefore, "the preview opens inside the page");
    await page.keyboard.press("Escape");
    await page.getByTestId("tool-badge-image_process").click();

    // The code badge opens a popover with the run's code, its output and its picture.
    await page.getByTestId("tool-badge-code_interpreter").click();
    const popover = page.getByTestId("tool-popover");
    await popover.waitFor();
    assert.match(await popover.getByTestId("code-source").innerText(), /total = sum\(range\(1, \d+\)\)/);
    assert.match(await popover.getByTestId("code-output").innerText(), /^\d+\s*$/);
    await popover.getByTestId("tool-image").waitFor();
    await page.screenshot({ path: "/tmp/h22-tool-code-popover.png" });
  } finally {
    await close();
  }
});

test("the image proxy refuses an outside address even from the signed-in page", async () => {
  const { page, token, close } = await openAnswersPage(preview, service);
  try {
    const status = await page.evaluate(async (jwt) => {
      const url = "http://127.0.0.1:8002/copilot/tool_image?url=" + encodeURIComponent("https://example.com/picture.png");
      return (await fetch(url, { headers: { "jwt-token": jwt } })).status;
    }, token);
    assert.equal(status, 400);
  } finally {
    await close();
  }
});
