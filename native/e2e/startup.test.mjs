// The real host under the test display, driven through WebKitWebDriver.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { APP_RENDERED, startSession, waitFor, sleep, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome, launch, visibleWindows, anyWindow, waitVisible, requestClose, xdotool } from "./lib/desktop.mjs";

describe("host start-up", () => {
  let home, driver, s;
  before(async () => {
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: home.env });
    s = driver.session;
    await waitForApp(s);
  });
  after(async () => {
    await driver?.stop();
    home?.cleanup();
  });

  test("the page loads from the local origin with its policy header", async () => {
    // The host opens the local root, which the front end's router sends on to its home page.
    await waitFor(async () => (await s.url()) === "brevanto://localhost/home" && s.execute("return !!document.querySelector('[data-testid=home-page]')"), {
      message: "home page at brevanto://localhost/home",
    });
    const [csp, type, rendered, theme] = await s.executeAsync(`
      const done = arguments[0];
      fetch("/").then(r => done([r.headers.get("content-security-policy"), r.headers.get("content-type"),
        document.querySelector("#root").textContent, document.documentElement.className]));`);
    // The two inline scripts (the theme start script, and the one that shows the first screen and
    // starts the entry module) by their hashes, nothing inline beyond them.
    assert.match(csp, /script-src 'self' blob: 'sha256-[^']+' 'sha256-[^']+';/);
    assert.doesNotMatch(csp, /unsafe-inline'[^;]*;[^;]*style-src|script-src[^;]*unsafe-inline/);
    assert.match(csp, /object-src 'none'/);
    assert.equal(type, "text/html; charset=utf-8");
    assert.match(rendered, /Brevanto/, "the module script ran under the policy");
    assert.equal(theme, "light", "the inline start script ran under the policy");
  });

  test("a client-side route serves the bootstrap page", async () => {
    const [home_, index, csp] = await s.executeAsync(`
      const done = arguments[0];
      Promise.all([fetch("/home"), fetch("/index.html")]).then(async ([a, b]) =>
        done([await a.text(), await b.text(), a.headers.get("content-security-policy")]));`);
    assert.equal(home_, index);
    assert.match(home_, /data-app-theme-bootstrap/);
    assert.ok(csp);
    await s.navigate("brevanto://localhost/home");
    await waitFor(() => s.execute("return !!document.querySelector('#root *')"), { message: "route rendered" });
    assert.equal(await s.execute("return document.title"), "Brevanto");
  });

  test("an address with a stray percent sign still loads the page", async () => {
    // Each address differs from the one before it outside the fragment: "/100%" is redirected to
    // "/home" by the page, and "/home#50%" from there would only scroll, never load.
    for (const address of ["brevanto://localhost/me?q=100%", "brevanto://localhost/100%", "brevanto://localhost/home?from=test#50%"]) {
      await s.execute("window.__previousPage = true");
      await s.navigate(address);
      await waitFor(() => s.execute(`return !window.__previousPage && ${APP_RENDERED}`), {
        message: `${address} rendered`,
      });
    }
  });

  test("a close request hides the window and the page keeps running", async () => {
    await s.execute("window.__ticks = 0; window.__timer = setInterval(() => window.__ticks++, 100);");
    await waitVisible(true, "window shown");
    await requestClose();
    await waitVisible(false, "window hidden after close request");
    assert.equal((await anyWindow()).length > 0, true, "the window still exists");
    const before = await s.execute("return window.__ticks");
    await sleep(2500);
    const later = await s.execute("return window.__ticks");
    assert.ok(later > before, `timer kept running while hidden (${before} -> ${later})`);
  });

  test("a second launch hands over, exits 0 without a window, and the first shows itself", async () => {
    await waitVisible(false, "window hidden before the second launch");
    const second = launch(home.env, ["--from-test", "two words", 'q"uote'], { cwd: home.cwd });
    const { code } = await second.exited;
    assert.equal(code, 0);
    assert.equal(second.log.text.includes("page-ready"), false, "the second copy never loaded a page");
    const line = `其他实例已启动，参数: ["${BINARY}", "--from-test", "two words", "q\\"uote"], 工作目录: "${home.cwd}"\n`;
    await waitFor(() => driver.output.text.includes(line), { message: `first copy printed:\n${line}\ngot:\n${driver.output.text}` });
    await waitVisible(true, "window restored by the second launch");
    assert.equal((await visibleWindows()).length, 1, "still exactly one window shown");
  });
});

describe("process lifecycle", () => {
  test("a stale socket left by a killed copy does not stop the next launch", async () => {
    const home = privateHome();
    try {
      const first = launch(home.env);
      await waitFor(() => first.log.text.includes("page-ready"), { message: "first copy ready", timeout: 20000 });
      assert.ok(existsSync(home.socket));
      first.child.kill("SIGKILL");
      await first.exited;
      assert.ok(existsSync(home.socket), "the killed copy left its socket file");

      const next = await startSession({ binary: BINARY, env: home.env });
      try {
        await waitFor(() => next.session.execute("return !!document.querySelector('#root *')"), { message: "next copy rendered" });
      } finally {
        await next.stop();
      }
    } finally {
      home.cleanup();
    }
  });

  test("SIGTERM and Ctrl+Q end the process cleanly and release the socket", async () => {
    const home = privateHome();
    try {
      for (const how of ["SIGTERM", "ctrl+q"]) {
        const copy = launch(home.env);
        await waitFor(() => copy.log.text.includes("page-ready"), { message: "copy ready", timeout: 20000 });
        await waitVisible(true, "window shown");
        if (how === "SIGTERM") {
          copy.child.kill("SIGTERM");
        } else {
          const [id] = await visibleWindows();
          await xdotool("windowactivate", "--sync", id);
          await xdotool("key", "--clearmodifiers", "ctrl+q");
        }
        const { code, signal } = await copy.exited;
        assert.deepEqual({ code, signal }, { code: 0, signal: null }, `${how} exit`);
        assert.equal(existsSync(home.socket), false, `${how} removed the socket file`);
        await waitVisible(false, "window gone");
      }
    } finally {
      home.cleanup();
    }
  });
});
