// A checkout in the real host: the charge page hands the service's checkout address to
// open_external_url, the host opens it with the system's default browser (here a test handler
// registered for http that records the address) and the page itself opens no window. Paying on
// that page and refreshing brings the purchase into the account.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { startSession, waitFor } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";
import { SERVICE_URL, api, startService } from "./lib/service.mjs";

let service, home, opened;

/** Registers a "browser" for http and https in the test's own XDG directories. */
function installRecordingBrowser(home) {
  const config = join(home.root, "config");
  const apps = join(home.data, "applications");
  mkdirSync(config, { recursive: true });
  mkdirSync(apps, { recursive: true });
  const log = join(home.root, "opened-urls");
  const script = join(home.root, "record-url");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${log}'\n`);
  chmodSync(script, 0o755);
  writeFileSync(
    join(apps, "brevanto-test-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n`,
  );
  writeFileSync(
    join(config, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=brevanto-test-browser.desktop\nx-scheme-handler/https=brevanto-test-browser.desktop\n",
  );
  return { env: { ...home.env, XDG_CONFIG_HOME: config }, log };
}

before(async () => {
  service = await startService();
  home = privateHome();
  opened = installRecordingBrowser(home);
});
after(async () => {
  await service?.stop();
  home?.cleanup();
});

test("the checkout opens in the system browser through the host, and a paid checkout shows in the account", async () => {
  const driver = await startSession({ binary: BINARY, env: opened.env });
  try {
    const s = driver.session;
    const { token } = await api("/__test/users", { body: {} });
    assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
    await s.navigate("brevanto://localhost/charge");
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=\"plan-preview-tier\"]')"), {
      message: "the charge page with its preview",
      timeout: 20000,
    });
    // Count windows the page itself would open: inside the host there must be none.
    await s.execute("window.__opened = 0; const open = window.open; window.open = (...a) => { window.__opened++; return open.apply(window, a); }; return true;");
    const before = await api("/user/info", { token });

    await s.execute("document.querySelector('[data-testid=\"checkout-button\"]').click(); return true;");
    const address = await waitFor(() => (existsSync(opened.log) ? readFileSync(opened.log, "utf8").trim() : null), {
      message: "the default browser called with the checkout address",
      timeout: 15000,
    });
    assert.match(address, new RegExp(`^${SERVICE_URL}/stripe/checkout/cs_[A-Za-z0-9_-]{32}/page$`));
    assert.equal(await s.execute("return window.__opened"), 0);
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=\"pending-checkout-dialog\"]')"), {
      message: "the pending dialog",
    });
    writeFileSync("/tmp/brevanto-checkout-pending-desktop.png", await s.screenshot());

    // What the user does in the browser: pay on the service's page.
    const paid = await fetch(address.replace(/\/page$/, "/pay"), { method: "POST", redirect: "manual" });
    assert.equal(paid.status, 200, "no web page to return to from the desktop: the page says it is done");

    await s.execute(`[...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.includes('refresh')).click(); return true;`);
    await waitFor(() => s.execute("return !document.querySelector('[data-testid=\"pending-checkout-dialog\"]')"), {
      message: "the dialog closed after the refresh",
    });
    const afterPurchase = await api("/user/info", { token });
    assert.equal(afterPurchase.remain_points - before.remain_points, 220);
    await waitFor(() => s.execute("return document.querySelector('[data-testid=\"sidebar-tier\"]')?.textContent.includes('L3')"), {
      message: "the sidebar tier moved to L3",
    });
  } finally {
    await driver.stop();
  }
});
