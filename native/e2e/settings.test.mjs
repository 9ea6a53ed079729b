// The settings dialog and the global window shortcuts in the real host, reached the way a user
// does: from the first screen through the sidebar's button row. The window manager's own view
// (xprop, xwininfo) and the screen's pixels are the evidence, not the page's word.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { writeFileSync } from "node:fs";
import { promisify } from "node:util";
import { startSession, waitFor, sleep } from "./lib/webdriver.mjs";
import { BINARY, privateHome, requestClose, visibleWindows, waitVisible, xdotool } from "./lib/desktop.mjs";
import { oneItem, startWatcher } from "./lib/statusWatcher.mjs";

const run = promisify(execFile);
const SHOTS = "/tmp/brevanto-e2e-settings";

// WebDriver key codes.
const KEY = { left: "\uE012", right: "\uE014", escape: "\uE00C" };

// Mean luma of a screen region as the X server holds it, with an optional PNG of that region.
const GRAB = `
import sys, gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
x, y, w, h = map(int, sys.argv[1:5])
pb = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h)
if len(sys.argv) > 5: pb.savev(sys.argv[5], "png", [], [])
data, n, stride = pb.get_pixels(), pb.get_n_channels(), pb.get_rowstride()
total = 0.0
for row in range(0, h, 2):
    for col in range(0, w, 2):
        i = row * stride + col * n
        total += 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2]
print(total / (((h + 1) // 2) * ((w + 1) // 2)))
`;

async function screenLuma({ X, Y, WIDTH, HEIGHT }, file) {
  const args = ["-c", GRAB, String(X), String(Y), String(WIDTH), String(HEIGHT)];
  if (file) args.push(file);
  const { stdout } = await run("/usr/bin/python3", args);
  return Number(stdout.trim());
}

/** The patch's luma once `done` holds, or after five seconds, whichever comes first. */
async function settledLuma(patch, done) {
  const end = Date.now() + 5000;
  for (;;) {
    const luma = await screenLuma(patch);
    if (done(luma) || Date.now() > end) return luma;
    await sleep(150);
  }
}

async function geometry(id) {
  const { stdout } = await run("xwininfo", ["-id", id]);
  const field = (name) => Number(stdout.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
  return { X: field("Absolute upper-left X"), Y: field("Absolute upper-left Y"), WIDTH: field("Width"), HEIGHT: field("Height") };
}

async function wmState(id) {
  return (await run("xprop", ["-id", id, "_NET_WM_STATE"])).stdout;
}

describe("settings and window shortcuts in the desktop host", () => {
  let home, driver, s, id, watcher;

  const find = async (css) => Object.values(await s.cmd("POST", "/element", { using: "css selector", value: css }))[0];
  const click = async (css) => s.cmd("POST", `/element/${await find(css)}/click`, {});
  const keys = async (css, text) => s.cmd("POST", `/element/${await find(css)}/value`, { text });
  const exists = (css) => s.execute("return !!document.querySelector(arguments[0])", css);
  const checked = (css) => s.execute("return document.querySelector(arguments[0]).getAttribute('aria-checked') === 'true'", css);

  async function openSettings() {
    if (await exists("[role=dialog] [data-testid=settings-body]")) return;
    await click("[data-testid=sidebar-user-menu] [data-testid=open-settings]");
    await waitFor(() => exists("[role=dialog] [data-testid=settings-body]"), { message: "settings dialog" });
    await sleep(300); // the opening animation
  }

  async function closeSettings() {
    await click("[role=dialog] button:has(> .sr-only)");
    await waitFor(async () => !(await exists("[role=dialog]")), { message: "settings closed" });
  }

  before(async () => {
    watcher = await startWatcher();
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: home.env });
    s = driver.session;
    await waitFor(() => s.execute("return !!document.querySelector('[data-testid=sidebar-user-menu]')"), {
      message: "first screen with the sidebar",
      timeout: 20000,
    });
    [id] = await waitFor(() => visibleWindows().then((w) => (w.length ? w : null)), { message: "window" });
    // The layout registers the global shortcuts and hands the recovery shortcut to the host.
    await waitFor(async () => (await s.invoke("is_main_window_shortcut_ready")).ok === true, { message: "recovery shortcut" });
  });
  after(async () => {
    await driver?.stop();
    home?.cleanup();
    await watcher?.stop();
  });

  test("opacity: the slider makes the window see-through on screen, and back", async (t) => {
    await openSettings();
    await closeSettings();
    await xdotool("windowactivate", "--sync", id);
    const g = await geometry(id);
    // A patch of the page's own background, right of the sidebar and below the header.
    const patch = { X: g.X + g.WIDTH - 140, Y: g.Y + g.HEIGHT - 140, WIDTH: 100, HEIGHT: 100 };
    const opaque = await screenLuma(patch);

    await openSettings();
    const thumb = "#settings-opacity [role=slider]";
    await keys(thumb, KEY.left.repeat(5));
    assert.equal(await s.execute("return localStorage.getItem('app_opacity_percent_v2')"), "50");
    assert.equal(await s.execute("return document.body.style.getPropertyValue('--app-window-opacity')"), "0.5");
    await closeSettings();
    // A loaded machine may take a few frames to repaint: wait for the change, then judge it.
    await settledLuma(patch, (luma) => luma < opaque * 0.65);
    const half = await screenLuma(patch, `${SHOTS}-opacity-50.png`);
    await screenLuma(g, `${SHOTS}-opacity-50-window.png`);
    t.diagnostic(`background luma on screen: ${opaque.toFixed(1)} opaque, ${half.toFixed(1)} at 50 %`);
    // The light background at half opacity over the black root shows as roughly half as bright.
    assert.ok(opaque > 200, `opaque background is light: ${opaque}`);
    assert.ok(half < opaque * 0.65 && half > opaque * 0.35, `half opacity on screen: ${half} against ${opaque}`);

    await openSettings();
    await keys(thumb, KEY.right.repeat(5));
    await closeSettings();
    assert.ok((await settledLuma(patch, (luma) => luma > opaque - 5)) > opaque - 5, "opaque again");
  });

  test("always on top and hide taskbar: the window manager sees both switches", async () => {
    await openSettings();
    const above = "#settings-always-on-top";
    const taskbar = "#settings-hide-taskbar";
    await waitFor(() => s.execute("return !document.querySelector(arguments[0]).disabled", above), { message: "always-on-top ready" });

    await click(above);
    await waitFor(async () => (await wmState(id)).includes("_NET_WM_STATE_ABOVE"), { message: "_NET_WM_STATE_ABOVE" });
    // The window manager can take the state before the switch's command has answered the page.
    await waitFor(() => checked(above), { message: "always-on-top switch on" });

    // The status icon goes with the taskbar entry: both are ways back to a hidden window.
    assert.equal((await oneItem(watcher, "status icon")).status, "Active");
    await click(taskbar);
    await waitFor(async () => (await wmState(id)).includes("_NET_WM_STATE_SKIP_TASKBAR"), { message: "_NET_WM_STATE_SKIP_TASKBAR" });
    await waitFor(async () => (await oneItem(watcher, "status icon")).status === "Passive", { message: "status icon hidden" });
    await waitFor(() => checked(taskbar), { message: "hide-taskbar switch on" });
    assert.equal(await s.execute("return localStorage.getItem('skipTaskbarEnabled')"), "true");

    // While the icon is hidden the show/hide shortcut is the way back: changing it is refused.
    await keys("#shortcut-toggleMainWindow", "\uE009\uE00Ax"); // Control+Alt+X
    await waitFor(() => s.execute("return document.body.innerText.includes(arguments[0])", "Show the taskbar icon again"), {
      message: "refusal toast",
    });
    assert.equal(await s.execute("return document.querySelector('#shortcut-toggleMainWindow').value"), "Control+Alt+W");

    await click(taskbar);
    await click(above);
    await waitFor(async () => {
      const state = await wmState(id);
      return !state.includes("_NET_WM_STATE_ABOVE") && !state.includes("_NET_WM_STATE_SKIP_TASKBAR");
    }, { message: "both states cleared" });
    await waitFor(async () => (await oneItem(watcher, "status icon")).status === "Active", { message: "status icon back" });
    await closeSettings();
  });

  test("a move shortcut moves the window by 30 px", async () => {
    await xdotool("windowactivate", "--sync", id);
    const before_ = await geometry(id);
    await xdotool("key", "--clearmodifiers", "ctrl+4"); // move down
    const moved = await waitFor(async () => {
      const g = await geometry(id);
      return g.Y !== before_.Y ? g : null;
    }, { message: "window moved" });
    assert.equal(moved.Y - before_.Y, 30);
    assert.equal(moved.X, before_.X);
    await sleep(200);
    await xdotool("key", "--clearmodifiers", "ctrl+3"); // and back up
    await waitFor(async () => (await geometry(id)).Y === before_.Y, { message: "window moved back" });
  });

  test("the opacity shortcuts step the window's opacity", async () => {
    const stored = () => s.execute("return localStorage.getItem('app_opacity_percent_v2')");
    await xdotool("key", "--clearmodifiers", "ctrl+8");
    await waitFor(async () => (await stored()) === "90", { message: "one step more transparent" });
    await sleep(200);
    await xdotool("key", "--clearmodifiers", "ctrl+7");
    await waitFor(async () => (await stored()) === "100", { message: "back to opaque" });
  });

  test("the recovery shortcut brings back a closed window", async () => {
    await requestClose();
    await waitVisible(false, "closing hides the window");
    await sleep(400);
    await xdotool("key", "--clearmodifiers", "ctrl+alt+w");
    await waitVisible(true, "brought back by the shortcut");
  });

  test("switching to Chinese in the dialog shows Chinese text", async () => {
    await openSettings();
    writeFileSync(`${SHOTS}-en.png`, await s.screenshot());
    await click("[data-testid=settings-body] button[lang=zh-CN]");
    await waitFor(() => s.execute("return document.documentElement.lang === 'zh-CN'"), { message: "lang zh-CN" });
    assert.equal(await s.execute("return localStorage.getItem('brevanto_ui_language')"), "zh");
    assert.equal(await s.execute("return document.querySelector('[role=dialog] h2').textContent"), "设置");
    writeFileSync(`${SHOTS}-zh.png`, await s.screenshot());
    // The foot of the dialog: the shortcuts the layout registered read as ready, then the version.
    const status = (action) => s.execute(`return document.querySelector('[data-action=${action}] [data-status]')?.dataset.status ?? null`);
    assert.equal(await status("moveUp"), "shortcuts.status.available");
    assert.equal(await status("toggleMainWindow"), "shortcuts.status.available");
    assert.equal(await status("screenshot"), "shortcuts.status.interviewPageOnly");
    assert.match(await s.execute("return document.querySelector('[data-testid=settings-body]').innerText"), /当前版本 v1\.2\.9/);
    await s.execute("document.querySelector('[data-testid=settings-body]').lastElementChild.scrollIntoView()");
    await sleep(200);
    writeFileSync(`${SHOTS}-zh-foot.png`, await s.screenshot());
    const g = await geometry(id);
    await screenLuma(g, `${SHOTS}-zh-screen.png`);

    await click("[data-testid=settings-body] button[lang=en]");
    await waitFor(() => s.execute("return document.documentElement.lang === 'en'"), { message: "back to English" });
    await closeSettings();
  });
});
