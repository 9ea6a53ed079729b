// The status-area icon, seen the way a desktop panel sees it: a StatusNotifierWatcher on the
// test's session bus (lib/status_watcher.py) collects the item and drives its menu over D-Bus.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { startWatcher, oneItem } from "./lib/statusWatcher.mjs";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome, launch, requestClose, waitVisible } from "./lib/desktop.mjs";

describe("status icon", () => {
  let home, driver, s, watcher;
  before(async () => {
    watcher = await startWatcher();
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: home.env });
    s = driver.session;
    await waitForApp(s);
  });
  after(async () => {
    await driver?.stop();
    home?.cleanup();
    await watcher?.stop();
  });

  test("registers with the item host, shown, with Show, Hide and Quit", async () => {
    const item = await oneItem(watcher, "the program's item");
    assert.equal(item.id, "com.brevanto.app");
    assert.equal(item.title, "Brevanto");
    assert.equal(item.status, "Active");
    assert.deepEqual(item.menu, ["Show", "Hide", "Quit"]);
  });

  test("Show brings back a window closed to hide; Hide hides it again", async () => {
    await waitVisible(true, "window shown");
    await requestClose();
    await waitVisible(false, "window hidden by the close request");
    assert.deepEqual(await watcher.click("Show"), { ok: true });
    await waitVisible(true, "window shown from the status icon");
    assert.equal(await s.execute("return document.readyState"), "complete", "the same page kept running");

    assert.deepEqual(await watcher.click("Hide"), { ok: true });
    await waitVisible(false, "window hidden from the status icon");
    await watcher.click("Show");
    await waitVisible(true, "window shown again");
  });

  test("set_tray_visible hides and shows the icon", async () => {
    assert.deepEqual(await s.invoke("set_tray_visible", { visible: false }), { ok: null });
    await waitFor(async () => (await oneItem(watcher, "item")).status === "Passive", { message: "item passive" });
    assert.deepEqual(await s.invoke("set_tray_visible", { visible: true }), { ok: null });
    await waitFor(async () => (await oneItem(watcher, "item")).status === "Active", { message: "item active" });
  });
});

describe("status icon Quit", () => {
  test("ends the program", async () => {
    const watcher = await startWatcher();
    const home = privateHome();
    const app = launch(home.env);
    try {
      await oneItem(watcher, "the program's item");
      assert.deepEqual(await watcher.click("Quit"), { ok: true });
      const exit = await Promise.race([app.exited, new Promise((r) => setTimeout(() => r("still running"), 10000))]);
      assert.deepEqual(exit, { code: 0, signal: null }, app.log.text);
    } finally {
      app.child.kill();
      await watcher.stop();
      home.cleanup();
    }
  });
});
