// The settings dialog in an ordinary browser: reached from the sidebar's button row, it offers
// only what a browser can do (language, appearance, answer font size, the shortcut list).
// Run after `npm run build`: node --test e2e/settings.test.mjs
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { launchContext, startPreview, webDir } from "./lib/harness.mjs";

const shots = join(webDir, "e2e", "screenshots");
mkdirSync(shots, { recursive: true });

let preview;
before(async () => {
  preview = await startPreview();
});
after(async () => {
  await preview?.stop();
});

async function openSettings({ width, height, theme, language }) {
  const session = await launchContext({ viewport: { width, height }, locale: "en-US" });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript(
    ([storedTheme, storedLanguage]) => {
      if (sessionStorage.getItem("settings-seeded")) return;
      localStorage.setItem("app_theme", storedTheme);
      localStorage.setItem("brevanto_ui_language", storedLanguage);
      sessionStorage.setItem("settings-seeded", "1");
    },
    [theme, language],
  );
  await page.goto(preview.baseUrl + "/home");
  await page.locator("[data-testid=sidebar-user-menu]:visible [data-testid=open-settings]").click();
  const dialog = page.getByRole("dialog");
  await dialog.getByTestId("settings-body").waitFor();
  await page.waitForTimeout(300); // the opening animation
  return { page, dialog, close: session.close };
}

const statusOf = (dialog, action) =>
  dialog.locator(`[data-action=${action}] [data-status]`).getAttribute("data-status");

for (const theme of ["light", "dark"]) {
  describe(`settings in a browser, ${theme} theme`, () => {
    test("1280 px, English: the browser rows only, desktop shortcuts marked as such", async () => {
      const { page, dialog, close } = await openSettings({ width: 1280, height: 900, theme, language: "en" });
      try {
        await assert.doesNotReject(dialog.getByText("Language", { exact: true }).waitFor());
        await assert.doesNotReject(dialog.getByText("Appearance", { exact: true }).waitFor());
        await assert.doesNotReject(dialog.getByText("Answer font size", { exact: true }).waitFor());
        await assert.doesNotReject(dialog.getByText("Shortcuts", { exact: true }).waitFor());
        assert.equal(await dialog.getByRole("switch").count(), 0, "no window switches in a browser");
        assert.equal(await dialog.getByRole("slider").count(), 1, "only the font-size slider");
        assert.equal(await dialog.getByText(/Current version/).count(), 0);
        assert.equal(await statusOf(dialog, "alwaysOnTop"), "shortcuts.status.desktopOnly");
        assert.equal(await statusOf(dialog, "toggleMainWindow"), "shortcuts.status.desktopOnly");
        assert.equal(await statusOf(dialog, "pauseResume"), "shortcuts.status.interviewPageOnly");
        assert.equal(await dialog.getByRole("radio", { name: theme === "dark" ? "Dark" : "Light" }).getAttribute("aria-checked"), "true");
        await page.screenshot({ path: join(shots, `settings-1280-${theme}-en.png`) });

        // The other theme and the other language apply at once and are kept.
        const other = theme === "dark" ? "light" : "dark";
        await dialog.getByRole("radio", { name: other === "dark" ? "Dark" : "Light" }).click();
        await page.waitForFunction((t) => document.documentElement.classList.contains(t), other);
        assert.equal(await page.evaluate(() => localStorage.getItem("app_theme")), other);
        await dialog.getByRole("button", { name: "中文" }).click();
        await dialog.getByText("外观", { exact: true }).waitFor();
        assert.equal(await page.evaluate(() => document.documentElement.lang), "zh-CN");
        await page.screenshot({ path: join(shots, `settings-1280-${other}-zh.png`) });
      } finally {
        await close();
      }
    });
  });
}
