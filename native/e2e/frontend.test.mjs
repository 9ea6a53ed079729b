// The front end inside the real host across restarts: the stored theme is painted by the
// page's inline start script, and a sign-in token kept in the keychain outlives the process.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";
import { brightness, decodePng } from "./lib/png.mjs";

const SCREENSHOT = "/tmp/brevanto-e2e-dark-start.png";
const SCREENSHOT_HOME = "/tmp/brevanto-e2e-dark-home.png";

function assertDark(shot, file) {
  const { mean, darkShare } = brightness(decodePng(shot));
  assert.ok(mean < 80 && darkShare > 0.8, `screenshot is not dark: mean luma ${mean.toFixed(1)}, dark share ${darkShare.toFixed(2)} (${file})`);
}

async function launchHost(home) {
  const driver = await startSession({ binary: BINARY, env: home.env });
  await waitForApp(driver.session);
  return driver;
}


describe("front end across a restart of the host", () => {
  let home;
  before(() => {
    home = privateHome();
  });
  after(() => home?.cleanup());

  test("a stored dark theme is painted by the start script, before the bundle runs", async () => {
    let driver = await launchHost(home);
    try {
      const s = driver.session;
      assert.equal(await s.execute("return document.documentElement.className"), "light");
      await s.execute("localStorage.setItem('app_theme', 'dark')");
    } finally {
      await driver.stop();
    }

    driver = await launchHost(home);
    try {
      const s = driver.session;
      // As early as the driver allows: the page may still be loading its first screen.
      const shot = await s.screenshot();
      writeFileSync(SCREENSHOT, shot);
      assertDark(shot, SCREENSHOT);
      await waitFor(() => s.execute("return !!document.querySelector('[data-testid=home-page]')"), { message: "home page" });
      const state = await s.execute(`
        const root = document.documentElement;
        return {
          path: location.pathname,
          theme: root.className,
          scheme: root.style.colorScheme,
          // Only the inline script writes this variable on <html>: proof it ran under the host's policy.
          startScriptOpacity: root.style.getPropertyValue("--app-window-opacity"),
          home: !!document.querySelector("[data-testid=home-page]"),
        };`);
      assert.deepEqual(state, { path: "/home", theme: "dark", scheme: "dark", startScriptOpacity: "1", home: true });
      const settled = await s.screenshot();
      writeFileSync(SCREENSHOT_HOME, settled);
      assertDark(settled, SCREENSHOT_HOME);
    } finally {
      await driver.stop();
    }
  });

  test("a token stored in the keychain survives a restart and never lands in local storage", async (t) => {
    const token = `bvt${"e2e".repeat(10)}${Date.now()}`;
    let driver = await launchHost(home);
    try {
      const stored = await driver.session.invoke("store_auth_token", { token });
      if (stored.err && /not available in this build yet/.test(stored.err)) {
        t.skip(`keychain store not wired in this build: ${stored.err}`);
        return;
      }
      assert.deepEqual(stored, { ok: null });
    } finally {
      await driver.stop();
    }

    driver = await launchHost(home);
    try {
      const s = driver.session;
      assert.deepEqual(await s.invoke("read_auth_token"), { ok: token });
      const local = await s.execute("return [localStorage.getItem('authing_token'), localStorage.getItem('nordalyn-jwt')]");
      assert.deepEqual(local, [null, null]);
      assert.deepEqual(await s.invoke("clear_auth_token"), { ok: null });
    } finally {
      await driver.stop();
    }
  });
});
