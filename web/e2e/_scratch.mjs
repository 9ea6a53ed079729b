import { join } from "node:path";
import { startPreview, webDir } from "./lib/harness.mjs";
import { startTestService, launchMapped } from "./lib/answersService.mjs";
const out = "/tmp/h17shell";
const preview = await startPreview();
const service = await startTestService(preview.baseUrl);
async function open(path, { width = 1280, height = 800, theme = "light", lang = "en", token = null, host = false }) {
  const s = await launchMapped(service.port, { viewport: { width, height }, locale: "en-US" });
  const page = s.context.pages()[0] ?? (await s.context.newPage());
  await page.addInitScript(([t, th, l]) => {
    if (t) localStorage.setItem("authing_token", t);
    localStorage.setItem("app_theme", th);
    localStorage.setItem("brevanto_ui_language", l);
    window.__BREVANTO_FAKE_OPTIONS__ = { results: { set_window_content_protected: { desired: true, effective: false, supported: false, reason: "unsupported" } } };
  }, [token, theme, lang]);
  if (host) await page.addInitScript({ path: join(webDir, "e2e/fixtures/fake-host.js") });
  await page.goto(preview.baseUrl + path);
  await page.waitForTimeout(1200);
  return { page, close: s.close };
}
try {
  const { token, user_id } = await service.post("/__test/users", { user_name: "Ada Lovelace-Byron of the Analytical Engine Society", remain_points: 123 });
  await service.post("/__test/user_standing", { user_id, cumulative_amount_cents: 0, coupon_available_count: 0 });
  let r = await open("/knowledge", { width: 700, height: 700, theme: "dark", lang: "zh", token, host: true });
  await r.page.screenshot({ path: `${out}/host-700-zh.png` });
  await r.page.getByRole("button", { name: "导航菜单" }).click();
  await r.page.waitForTimeout(500);
  await r.page.screenshot({ path: `${out}/host-700-zh-drawer.png` });
  await r.close();
  r = await open("/home", { token });
  await r.page.getByTestId("membership-info").click();
  await r.page.waitForTimeout(500);
  await r.page.screenshot({ path: `${out}/info-tooltip.png` });
  await r.page.getByRole("button", { name: "Collapse sidebar" }).click();
  await r.page.waitForTimeout(500);
  await r.page.getByRole("button", { name: "Account" }).click();
  await r.page.waitForTimeout(500);
  await r.page.screenshot({ path: `${out}/collapsed-popover.png` });
  await r.page.keyboard.press("Escape");
  await r.page.getByTestId("home-start-aiInterview").click();
  await r.page.waitForTimeout(500);
  await r.page.screenshot({ path: `${out}/start-dialog.png` });
  await r.close();
  r = await open("/resume/3", { width: 390, height: 844, theme: "dark", lang: "zh", token });
  await r.page.screenshot({ path: `${out}/phone-resume-zh.png` });
  await r.close();
} finally {
  await service.stop();
  await preview.stop();
}
