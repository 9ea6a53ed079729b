import { join } from "node:path";
import { startPreview, webDir } from "./lib/harness.mjs";
import { startTestService, launchMapped } from "./lib/answersService.mjs";
const preview = await startPreview();
const service = await startTestService(preview.baseUrl);
try {
  const { token } = await service.post("/__test/users", { user_name: "Ada Lovelace-Byron of the Analytical Engine Society" });
  const s = await launchMapped(service.port, { viewport: { width: 700, height: 700 }, locale: "en-US" });
  const page = s.context.pages()[0] ?? (await s.context.newPage());
  await page.addInitScript((t) => localStorage.setItem("authing_token", t), token);
  await page.addInitScript({ path: join(webDir, "e2e/fixtures/fake-host.js") });
  await page.goto(preview.baseUrl + "/knowledge");
  await page.waitForTimeout(1000);
  await page.getByRole("button", { name: "Navigation menu" }).click();
  await page.waitForTimeout(500);
  console.log(await page.evaluate(() => {
    const d = document.querySelector("[data-testid=navigation-drawer]");
    const a = document.querySelector("[data-testid=drawer-sidebar]");
    const walk = (el, depth) => depth > 6 ? [] : [[el.tagName, el.className.toString().slice(0, 60), Math.round(el.getBoundingClientRect().width)], ...[...el.children].flatMap((c) => walk(c, depth + 1))];
    return JSON.stringify({ d: d.getBoundingClientRect().width, a: a.getBoundingClientRect().width, items: walk(a.children[0], 0).filter(x => x[2] > 280) }, null, 1);
  }));
  await s.close();
} finally {
  await service.stop();
  await preview.stop();
}
