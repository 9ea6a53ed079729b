// The page's way into the host, and what the content security policy lets the page do.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";

// A page on the service's address (admitted as a frame by the policy) that tries the bridge
// directly and reports what it got.
const PROBE_PAGE = `<!doctype html><script>
  const post = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.brevanto;
  const report = (r) => (parent !== window ? parent.postMessage(r, "*") : (document.title = JSON.stringify(r)));
  if (!post) report({ kind: "no-handler", hasGlobal: !!window.__BREVANTO__ });
  else post.postMessage({ cmd: "set_tray_visible", args: { visible: true }, secret: "guess" })
    .then((v) => report({ kind: "ok", v, hasGlobal: !!window.__BREVANTO__ }),
          (e) => report({ kind: "err", e: String(e && e.message || e), hasGlobal: !!window.__BREVANTO__ }));
</script>`;


describe("command bridge and page policy", () => {
  let home, driver, s, server;
  before(async () => {
    server = createServer((req, res) => {
      res.writeHead(200, { "Content-Type": "text/html" });
      res.end(PROBE_PAGE);
    });
    // The address is the build's API origin; a service from an earlier test may still be letting go of it.
    await waitFor(
      () =>
        new Promise((resolve) => {
          server.once("error", () => resolve(false));
          server.listen(8002, "127.0.0.1", () => resolve(true));
        }),
      { message: "127.0.0.1:8002 free for the probe page", interval: 250 },
    );
    home = privateHome();
    driver = await startSession({ binary: BINARY, env: home.env });
    s = driver.session;
    await waitForApp(s);
  });
  after(async () => {
    await driver?.stop();
    home?.cleanup();
    server?.close();
  });

  test("commands answer with values, argument errors and refusals", async () => {
    assert.deepEqual(await s.invoke("plugin:app|version"), { ok: "1.2.9" });
    assert.deepEqual(await s.invoke("set_tray_visible", { visible: false }), { ok: null });
    assert.deepEqual(await s.invoke("set_tray_visible", {}), {
      err: "invalid args `visible` for command `set_tray_visible`: command set_tray_visible missing required key visible",
    });
    for (const cmd of ["plugin:process|exit", "plugin:window|minimize", "plugin:window|close", "plugin:log|log", "nope"]) {
      assert.deepEqual(await s.invoke(cmd), { err: `Command ${cmd} not allowed by ACL` });
    }
    assert.deepEqual(await s.invoke("capture_region", { x1: 0, y1: 0, x2: 0, y2: 5 }), { err: "Invalid region size" });
    const size = await s.invoke("plugin:window|inner_size");
    assert.ok(size.ok.width > 0 && size.ok.height > 0);
  });

  test("events reach the page only while it listens", async () => {
    const got = await s.executeAsync(`
      const done = arguments[0];
      const h = window.__BREVANTO__;
      const seen = [];
      h.onEvent((event, payload) => seen.push([event, payload]));
      (async () => {
        await h.invoke("plugin:event|emit", { event: "probe", payload: 1 });
        await h.invoke("plugin:event|listen", { event: "probe" });
        await h.invoke("plugin:event|emit", { event: "probe", payload: { n: 2 } });
        await new Promise((r) => setTimeout(r, 200));
        await h.invoke("plugin:event|unlisten", { event: "probe" });
        await h.invoke("plugin:event|emit", { event: "probe", payload: 3 });
        await new Promise((r) => setTimeout(r, 200));
        done(seen);
      })();`);
    assert.deepEqual(got, [["probe", { n: 2 }]]);
  });

  test("the policy blocks altered inline scripts, unlisted hosts and objects", async () => {
    const result = await s.executeAsync(`
      const done = arguments[0];
      const violations = [];
      document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective + " " + e.blockedURI));
      const script = document.createElement("script");
      script.textContent = "window.__injected = true";
      document.head.appendChild(script);
      const object = document.createElement("object");
      object.data = "/logo.png";
      document.body.appendChild(object);
      let fetchError = null;
      fetch("http://127.0.0.9:9/")
        .then(() => (fetchError = "loaded"), (e) => (fetchError = String(e)))
        .finally(() => setTimeout(() => done({ injected: window.__injected === true, fetchError, violations }), 300));`);
    assert.equal(result.injected, false, "an inline script without a matching hash must not run");
    assert.notEqual(result.fetchError, "loaded");
    assert.ok(result.violations.some((v) => v.startsWith("script-src")), result.violations.join("\n"));
    assert.ok(result.violations.some((v) => v.startsWith("connect-src") && v.includes("127.0.0.9")), result.violations.join("\n"));
    assert.ok(result.violations.some((v) => v.startsWith("object-src")), result.violations.join("\n"));
  });

  test("a frame cannot use the bridge", async () => {
    const reply = await s.executeAsync(`
      const done = arguments[0];
      window.addEventListener("message", (e) => done(e.data), { once: true });
      const frame = document.createElement("iframe");
      frame.src = "http://127.0.0.1:8002/frame";
      document.body.appendChild(frame);`);
    assert.equal(reply.hasGlobal, false, "no host global inside a frame");
    if (reply.kind !== "no-handler") assert.deepEqual(reply, { kind: "err", e: "Command set_tray_visible not allowed by ACL", hasGlobal: false });
  });

  test("a remote page in the window gets no host global and no commands", async () => {
    await s.navigate("http://127.0.0.1:8002/remote");
    const title = await waitFor(() => s.execute("return document.title"), { message: "probe report" });
    const reply = JSON.parse(title);
    assert.equal(reply.hasGlobal, false);
    if (reply.kind !== "no-handler") assert.deepEqual(reply, { kind: "err", e: "Command set_tray_visible not allowed by ACL", hasGlobal: false });
    await s.navigate("brevanto://localhost/");
  });
});
