// A small W3C WebDriver client for WebKitWebDriver driving the real host binary.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

export async function freePort() {
  return new Promise((resolve, reject) => {
    const srv = createServer();
    srv.listen(0, "127.0.0.1", () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
    srv.on("error", reject);
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(check, { timeout = 10000, interval = 100, message = "condition" } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${message} (last: ${last})`);
    await sleep(interval);
  }
}

/**
 * The app itself has rendered. The document can be complete before that: the desktop window may
 * first show a prerendered copy of its first screen (marked, and inert) while the app still starts.
 */
export const APP_RENDERED =
  "document.readyState === 'complete' && [...(document.getElementById('root')?.children ?? [])].some((e) => !e.hasAttribute('data-opening-shell'))";

export function waitForApp(session, { timeout = 20000, message = "page rendered" } = {}) {
  return waitFor(() => session.execute(`return !!window.__BREVANTO__ && ${APP_RENDERED}`), { timeout, message });
}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }
  async cmd(method, path, body) {
    const res = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
    return json.value;
  }
  url() {
    return this.cmd("GET", "/url");
  }
  navigate(url) {
    return this.cmd("POST", "/url", { url });
  }
  execute(script, ...args) {
    return this.cmd("POST", "/execute/sync", { script, args });
  }
  /** Runs an async function body; `done` is the last argument. */
  executeAsync(script, ...args) {
    return this.cmd("POST", "/execute/async", { script, args });
  }
  /** Calls a host command from the page: {ok: value} or {err: the host's text}. */
  invoke(cmd, args = {}) {
    return this.executeAsync(
      `const [cmd, args, done] = arguments;
       window.__BREVANTO__.invoke(cmd, args).then((v) => done({ ok: v }), (e) => done({ err: String(e && e.message || e) }));`,
      cmd,
      args,
    );
  }
  /** The first element matching a CSS selector, as a WebDriver element id. */
  async find(selector) {
    const found = await this.cmd("POST", "/element", { using: "css selector", value: selector });
    return Object.values(found)[0];
  }
  /** A WebDriver click: the element is scrolled into view and clicked where it is. */
  async click(selector) {
    await this.cmd("POST", `/element/${await this.find(selector)}/click`, {});
  }
  async type(selector, text) {
    await this.cmd("POST", `/element/${await this.find(selector)}/value`, { text });
  }
  async screenshot() {
    return Buffer.from(await this.cmd("GET", "/screenshot"), "base64");
  }
  async close() {
    await fetch(`${this.base}/session/${this.id}`, { method: "DELETE" }).catch(() => {});
  }
}

/** Starts WebKitWebDriver with `env` (inherited by the host it launches) and opens a session. */
export async function startSession({ binary, args = [], env }) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "pipe", "pipe"] });
  const output = { text: "" };
  driver.stdout.on("data", (d) => (output.text += d));
  driver.stderr.on("data", (d) => (output.text += d));
  const base = `http://127.0.0.1:${port}`;
  await waitFor(() => fetch(`${base}/status`).then((r) => r.ok), { message: "WebKitWebDriver" });
  const res = await fetch(`${base}/session`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] } } },
    }),
  });
  const json = await res.json();
  if (!res.ok) {
    driver.kill("SIGKILL");
    throw new Error(`new session failed: ${JSON.stringify(json)}\n${output.text}`);
  }
  const session = new Session(base, json.value.sessionId);
  return {
    session,
    output,
    async stop() {
      await session.close();
      driver.kill("SIGTERM");
      await new Promise((r) => (driver.exitCode !== null ? r() : driver.once("exit", r)));
    },
  };
}
