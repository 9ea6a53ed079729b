// The page's web process dies (as the software renderer's did in long runs): the host reloads the
// page in the same window, still signed in; crashes in a quick row end on an error page instead of
// a reload loop. The host runs without a driver here: an automation session ends with the page's
// process, so what the page does is read from the service's request log and the screen.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { execFile, spawn } from "node:child_process";
import { promisify } from "node:util";
import { sleep, waitFor } from "./lib/webdriver.mjs";
import { privateHome, launch, visibleWindows, clientGeometry } from "./lib/desktop.mjs";
import { api, startService } from "./lib/service.mjs";

const run = promisify(execFile);
let service, home, host;

function storeToken(token) {
  return new Promise((resolve, reject) => {
    const store = spawn("secret-tool", ["store", "--label=Brevanto", "service", "com.brevanto.app", "account", "native-session"]);
    store.on("exit", (code) => (code === 0 ? resolve() : reject(new Error(`secret-tool store: ${code}`))));
    store.stdin.end(token);
  });
}

before(async () => {
  service = await startService();
  home = privateHome();
  const { token } = await api("/__test/users", { body: { email: "crash.user@example.com" } });
  await storeToken(token);
  host = launch({ ...home.env, BREVANTO_LOG: "1" });
});
after(async () => {
  host?.child.kill("SIGTERM");
  await host?.exited;
  await run("secret-tool", ["clear", "service", "com.brevanto.app", "account", "native-session"]).catch(() => {});
  await service?.stop();
  home?.cleanup();
});

/** Descendants of `pid` (the sandbox puts the web process one or two levels down). */
function descendants(pid) {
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
  const walk = (p) => (byParent.get(p) ?? []).flatMap((c) => [c, ...walk(c)]);
  return walk(pid);
}

function webProcesses() {
  return descendants(host.child.pid).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").some((a) => a.endsWith("WebKitWebProcess"));
    } catch {
      return false;
    }
  });
}

async function killWebProcess() {
  const pids = await waitFor(() => (webProcesses().length ? webProcesses() : null), { message: "a web process" });
  for (const pid of pids) process.kill(pid, "SIGKILL");
}

// BREVANTO_E2E_SHOTS=<folder> keeps a picture of the screen at each step, to look at.
const SHOT = `
import sys, gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
root = Gdk.get_default_root_window()
Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height()).savev(sys.argv[1], "png", [], [])
`;
const shot = async (name) =>
  process.env.BREVANTO_E2E_SHOTS && (await sleep(3000), run("/usr/bin/python3", ["-c", SHOT, `${process.env.BREVANTO_E2E_SHOTS}/${name}.png`]));

const count = (text, pattern) => text.split(pattern).length - 1;
const pageLoads = () => count(host.log.text, "page-ready");
// The page asks for the account on every start; only a signed-in page gets it.
const signedInRequests = () => count(service.log.text, "GET /user/info 200");

test("a killed web process comes back in the same window, signed in", async () => {
  await waitFor(() => pageLoads() >= 1 && signedInRequests() >= 1, { message: "the first page, signed in", timeout: 30000 });
  const [windowBefore] = await waitFor(() => visibleWindows().then((w) => (w.length === 1 ? w : null)), { message: "the window" });
  const geometryBefore = await clientGeometry(windowBefore);
  const before = signedInRequests();

  await killWebProcess();
  await waitFor(() => host.log.text.includes("web process crashed; reloading brevanto://localhost/"), {
    message: `the reason in the log:\n${host.log.text}`,
    timeout: 15000,
  });
  await waitFor(() => pageLoads() >= 2 && signedInRequests() > before, { message: "the page back, signed in", timeout: 30000 });
  assert.equal(count(service.log.text, "GET /user/info 401"), 0, "never asked signed out");
  assert.deepEqual(await visibleWindows(), [windowBefore], "the same window, still shown");
  assert.deepEqual(await clientGeometry(windowBefore), geometryBefore, "where and as large as it was");
  assert.equal(host.child.exitCode, null);
  await shot("page-crash-reloaded");
});

test("crashes in a quick row end on an error page instead of a reload loop", async () => {
  // The first test used one reload of the minute; two more are allowed, the next crash is not reloaded.
  for (let loads = pageLoads(), i = 0; i < 2; i++, loads++) {
    await killWebProcess();
    await waitFor(() => pageLoads() > loads, { message: `reload ${i + 2}`, timeout: 30000 });
  }
  const requests = signedInRequests();
  await killWebProcess();
  await waitFor(() => host.log.text.includes("too many reloads in a short time, showing the error page"), {
    message: "the error page",
    timeout: 15000,
  });
  await waitFor(() => webProcesses().length > 0, { message: "a web process for the error page" });
  assert.equal(count(host.log.text, "reloading brevanto://"), 3);
  await waitFor(() => pageLoads() > 4, { message: "the error page shown" });
  await shot("page-crash-error-page");
  assert.equal(signedInRequests(), requests, "the error page itself loads nothing from the service");
  assert.equal((await visibleWindows()).length, 1);
  assert.equal(host.child.exitCode, null);
});
