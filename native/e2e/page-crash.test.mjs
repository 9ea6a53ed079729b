// The page's web process dies (as the software renderer's did in long runs): the host reloads the
// page in the same window, at the same address, still signed in; crashes in a quick row end on an
// error page instead of a reload loop.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { startSession, waitFor } from "./lib/webdriver.mjs";
import { BINARY, privateHome, visibleWindows } from "./lib/desktop.mjs";
import { api, startService } from "./lib/service.mjs";

const run = promisify(execFile);
const EMAIL = "crash.user@example.com";
let service, home, driver;

before(async () => {
  service = await startService();
  home = privateHome();
  driver = await startSession({ binary: BINARY, env: { ...home.env, BREVANTO_LOG: "1" } });
});
after(async () => {
  await driver?.session.invoke("clear_auth_token").catch(() => {});
  await driver?.stop();
  await service?.stop();
  home?.cleanup();
});

function children() {
  const byParent = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const ppid = Number(readFileSync(`/proc/${name}/stat`, "utf8").replace(/^.*\) /s, "").split(" ")[1]);
      byParent.set(ppid, [...(byParent.get(ppid) ?? []), Number(name)]);
    } catch {
      // gone meanwhile
    }
  }
  return byParent;
}

const cmdline = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0");
  } catch {
    return [];
  }
};

/** The web processes of the host this test started: its descendants running WebKitWebProcess. */
function webProcesses() {
  const byParent = children();
  const descendants = (pid) => (byParent.get(pid) ?? []).flatMap((c) => [c, ...descendants(c)]);
  const mine = descendants(process.pid);
  const host = mine.find((pid) => cmdline(pid)[0] === BINARY);
  assert.ok(host, "the host runs under this test");
  return descendants(host).filter((pid) => cmdline(pid).some((a) => a.endsWith("WebKitWebProcess")));
}

async function killWebProcess() {
  const pids = await waitFor(() => (webProcesses().length ? webProcesses() : null), { message: "a web process" });
  for (const pid of pids) process.kill(pid, "SIGKILL");
  return pids;
}

const signedIn = (s) => s.execute("return document.body.innerText.includes(arguments[0])", "crash.user");

test("a killed web process comes back on the same page, signed in, in the same window", async () => {
  const s = driver.session;
  const { token } = await api("/__test/users", { body: { email: EMAIL } });
  assert.ok("ok" in (await s.invoke("store_auth_token", { token })));
  await s.navigate("brevanto://localhost/me");
  await waitFor(() => signedIn(s), { message: "signed in on the account page", timeout: 15000 });
  assert.ok("ok" in (await s.invoke("set_window_always_on_top", { enabled: true })));
  const [windowBefore] = await visibleWindows();
  await s.execute("window.__beforeCrash = true");

  const killed = await killWebProcess();
  const logged = () => driver.output.text.includes("web process crashed; reloading brevanto://localhost/me");
  await waitFor(logged, { message: `the reason in the log:\n${driver.output.text}`, timeout: 15000 });
  await waitFor(() => s.execute("return document.readyState === 'complete' && window.__beforeCrash === undefined"), {
    message: "a fresh page",
    timeout: 20000,
  });
  await waitFor(() => signedIn(s), { message: "still signed in after the reload", timeout: 15000 });
  assert.equal(new URL(await s.url()).pathname, "/me");
  assert.deepEqual(await visibleWindows(), [windowBefore], "the same window, still shown");
  assert.deepEqual(await s.invoke("get_window_is_always_on_top"), { ok: true }, "window settings kept");
  assert.equal(webProcesses().some((pid) => killed.includes(pid)), false);
});

test("crashes in a quick row end on an error page, and its link starts the page again", async () => {
  const s = driver.session;
  // The first test used one reload of the spell; two more are allowed, the next crash is not reloaded.
  for (let i = 0; i < 2; i++) {
    await s.execute("window.__beforeCrash = true");
    await killWebProcess();
    await waitFor(() => s.execute("return document.readyState === 'complete' && window.__beforeCrash === undefined && !!document.querySelector('#root *')"), {
      message: `reload ${i + 2}`,
      timeout: 20000,
    });
  }
  await killWebProcess();
  await waitFor(() => s.execute("return !!document.querySelector('a#reload')"), { message: "the error page", timeout: 20000 });
  assert.match(driver.output.text, /too many reloads in a short time, showing the error page/);
  const text = await s.execute("return document.body.innerText");
  assert.match(text, /页面反复意外退出/);
  assert.match(text, /The page keeps stopping unexpectedly/);
  await s.execute("document.querySelector('a#reload').click()");
  await waitFor(() => signedIn(s), { message: "the page back, signed in", timeout: 20000 });
});
