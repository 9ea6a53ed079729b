// The overlay window's controls and the recovery shortcut, under a real window manager.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { promisify } from "node:util";
import { startSession, waitFor, sleep, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, clientGeometry as geometry, privateHome, visibleWindows, waitVisible, xdotool } from "./lib/desktop.mjs";

const run = promisify(execFile);

describe("overlay window", () => {
  let home, driver, s, id;
  before(async () => {
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: home.env });
    s = driver.session;
    await waitForApp(s);
    [id] = await waitFor(() => visibleWindows().then((w) => (w.length ? w : null)), { message: "window" });
  });
  after(async () => {
    await driver?.stop();
    home?.cleanup();
  });

  test("protection cannot be applied on X11 and says so; turning it off succeeds", async () => {
    assert.deepEqual(await s.invoke("get_window_content_protection_status"), {
      ok: { desired: true, effective: false, supported: false, reason: "apply_failed" },
    });
    assert.deepEqual(await s.invoke("set_window_content_protected", { enabled: false }), {
      ok: { desired: false, effective: false, supported: true, reason: null },
    });
    const events = await s.executeAsync(`
      const done = arguments[0];
      const seen = [];
      window.__BREVANTO__.onEvent((e, p) => e === "window-content-protection-status-changed" && seen.push(JSON.stringify(p)));
      (async () => {
        await window.__BREVANTO__.invoke("plugin:event|listen", { event: "window-content-protection-status-changed" });
        await window.__BREVANTO__.invoke("set_window_content_protected", { enabled: true });
        await window.__BREVANTO__.invoke("set_window_content_protected", { enabled: true });
        setTimeout(() => done(seen), 200);
      })();`);
    assert.deepEqual(events, ['{"desired":true,"effective":false,"supported":false,"reason":"apply_failed"}']);
  });

  test("move by steps of physical pixels", async () => {
    assert.deepEqual(await s.invoke("move_window_by", { dx: 40, dy: 60 }), { ok: null });
    await sleep(300);
    const before = await geometry(id);
    assert.deepEqual(await s.invoke("move_window_by", { dx: 0, dy: -30 }), { ok: null });
    const after_ = await waitFor(async () => {
      const g = await geometry(id);
      return g.Y !== before.Y ? g : null;
    }, { message: "window moved" });
    assert.equal(after_.Y - before.Y, -30);
    assert.equal(after_.X, before.X);
  });

  test("always on top sets the window manager's above state", async () => {
    assert.deepEqual(await s.invoke("set_window_always_on_top", { enabled: true }), { ok: null });
    await waitFor(async () => (await run("xprop", ["-id", id, "_NET_WM_STATE"])).stdout.includes("_NET_WM_STATE_ABOVE"), {
      message: "_NET_WM_STATE_ABOVE",
    });
    assert.deepEqual(await s.invoke("get_window_is_always_on_top"), { ok: true });
    await s.invoke("set_window_always_on_top", { enabled: false });
    await waitFor(async () => !(await run("xprop", ["-id", id, "_NET_WM_STATE"])).stdout.includes("_NET_WM_STATE_ABOVE"), {
      message: "above state cleared",
    });
  });

  test("click-through lets a click reach the window beneath", async () => {
    // A window beneath ours whose only content is a button that ends it when clicked.
    const ours = await geometry(id);
    const at = `+${ours.X + 200}+${ours.Y + 200}`;
    const beneath = spawn("xmessage", ["-geometry", at, "-buttons", "press-me:7", "under the overlay"], { stdio: "ignore" });
    const exited = new Promise((r) => beneath.once("exit", (code) => r(code)));
    try {
      const [below] = await waitFor(async () => {
        try {
          const { stdout } = await xdotool("search", "--onlyvisible", "--name", "^xmessage$");
          return stdout.split("\n").filter(Boolean);
        } catch {
          return null;
        }
      }, { message: "xmessage window" });
      await xdotool("windowactivate", "--sync", id);
      await s.invoke("set_window_always_on_top", { enabled: true });
      const g = await geometry(below);
      // The button sits at the bottom left of xmessage's window.
      const [x, y] = [g.X + 20, g.Y + g.HEIGHT - 18];
      assert.ok(x > ours.X && x < ours.X + ours.WIDTH && y > ours.Y && y < ours.Y + ours.HEIGHT, "the overlay covers the button");

      await xdotool("mousemove", "--sync", String(x), String(y));
      await xdotool("click", "1");
      await sleep(500);
      assert.equal(beneath.exitCode, null, "without click-through the overlay takes the click");

      assert.deepEqual(await s.invoke("set_window_ignore_cursor_events", { enabled: true }), { ok: null });
      await sleep(200);
      await xdotool("mousemove", "--sync", String(x + 1), String(y));
      await xdotool("click", "1");
      assert.equal(await Promise.race([exited, sleep(5000).then(() => "timeout")]), 7);
    } finally {
      beneath.kill();
      await s.invoke("set_window_ignore_cursor_events", { enabled: false });
      await s.invoke("set_window_always_on_top", { enabled: false });
    }
  });

  test("the recovery shortcut hides and shows the window, once per press", async () => {
    assert.deepEqual(await s.invoke("configure_main_window_shortcut", { shortcut: "Control+Alt+W" }), { ok: null });
    assert.deepEqual(await s.invoke("is_main_window_shortcut_ready"), { ok: true });
    await xdotool("windowactivate", "--sync", id);
    await xdotool("key", "--clearmodifiers", "ctrl+alt+w");
    await waitVisible(false, "hidden by the shortcut");
    await sleep(400);
    await xdotool("key", "--clearmodifiers", "ctrl+alt+w");
    await waitVisible(true, "shown by the shortcut");

    // A held key toggles once, however long it is held.
    await sleep(400);
    await xdotool("windowactivate", "--sync", id);
    await xdotool("keydown", "ctrl+alt+w");
    await sleep(1500);
    await xdotool("keyup", "ctrl+alt+w");
    await sleep(500);
    assert.equal((await visibleWindows()).length, 0, "held key hid the window exactly once");
    await sleep(400);
    await xdotool("key", "--clearmodifiers", "ctrl+alt+w");
    await waitVisible(true, "shown again");

    // The page's global shortcuts share the registry: the same key is taken.
    assert.deepEqual(await s.invoke("plugin:global-shortcut|is_registered", { shortcut: "Control+Alt+W" }), { ok: true });
    assert.deepEqual(await s.invoke("plugin:global-shortcut|register", { shortcuts: ["Control+Alt+W"] }), {
      err: "HotKey already registered: Control+Alt+W",
    });
    assert.deepEqual(await s.invoke("configure_main_window_shortcut", { shortcut: null }), { ok: null });
    assert.deepEqual(await s.invoke("is_main_window_shortcut_ready"), { ok: false });
  });

  test("page shortcuts report presses and releases", async () => {
    const events = await s.executeAsync(`
      const done = arguments[0];
      const seen = [];
      window.__BREVANTO__.onEvent((e, p) => e === "global-shortcut" && seen.push(p.shortcut + ":" + p.state));
      (async () => {
        await window.__BREVANTO__.invoke("plugin:event|listen", { event: "global-shortcut" });
        await window.__BREVANTO__.invoke("plugin:global-shortcut|register", { shortcuts: ["Control+Alt+3"] });
        window.__shortcutSeen = seen;
        done(true);
      })();`);
    assert.equal(events, true);
    await xdotool("key", "--clearmodifiers", "ctrl+alt+3");
    const seen = await waitFor(() => s.execute("return window.__shortcutSeen.length >= 2 ? window.__shortcutSeen : null"), {
      message: "shortcut events",
    });
    assert.deepEqual(seen, ["Control+Alt+3:Pressed", "Control+Alt+3:Released"]);
    assert.deepEqual(await s.invoke("plugin:global-shortcut|unregister", { shortcuts: ["Control+Alt+3"] }), { ok: null });
  });
});
