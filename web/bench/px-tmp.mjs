import { startPreview } from "../e2e/lib/harness.mjs";
import { openBenchPage, startTestService } from "../e2e/lib/answersService.mjs";
import { buildAnswer } from "./answersProbe.mjs";
import { writeFileSync } from "node:fs";
const answer = buildAnswer() + "\n\n> a quote with `code`\n\n1. one\n2. two\n\n- a\n- b\n\n# Big\n\n---\n\nlast line";
const preview = await startPreview();
const service = await startTestService(preview.baseUrl);
const C = "[data-testid=markdown-content] > :is(p, div, pre, h1, h2, h3, h4, h5, h6, hr) { contain: layout style; }";
for (const [name, css] of [["plain", ""], ["plain2", ""], ["contained", C]]) {
  for (const dark of [false, true]) {
    const { page, close } = await openBenchPage(preview, service, "list");
    await page.getByTestId("bench-view").waitFor({ state: "attached" });
    if (dark) await page.evaluate(() => document.documentElement.classList.add("dark"));
    if (css) await page.addStyleTag({ content: css });
    await page.evaluate((t) => window.__answersBench(t, false), answer);
    await page.waitForTimeout(1500);
    await page.mouse.move(0, 0);
    const card = page.locator('[data-message-id="bench"] [data-testid="markdown-content"]');
    await card.evaluate((e) => e.scrollIntoView());
    await page.waitForTimeout(500);
    writeFileSync(`/tmp/probe/final-${name}-${dark ? "dark" : "light"}.png`, await card.screenshot({ animations: "disabled", caret: "hide" }));
    await close();
  }
}
await service.stop(); await preview.stop();
