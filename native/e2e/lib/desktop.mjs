// Helpers for running the real host under the test display: private per-test directories,
// direct launches, and X11 window queries through xdotool/xprop.
import { execFile, spawn } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { waitFor } from "./webdriver.mjs";

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
export const BINARY = process.env.BREVANTO_BINARY ?? resolve(here, "../../build/brevanto");
export const SOCKET_NAME = "com_brevanto_app_si.sock";

/** A private home for one test: runtime dir (single-instance socket), data and cache dirs. */
export function privateHome() {
  const root = mkdtempSync(join(tmpdir(), "brevanto-e2e-"));
  const dirs = { root, runtime: join(root, "run"), data: join(root, "data"), cache: join(root, "cache"), cwd: join(root, "cwd") };
  for (const [k, d] of Object.entries(dirs)) if (k !== "root") mkdirSync(d, { recursive: true, mode: 0o700 });
  const env = {
    ...process.env,
    XDG_RUNTIME_DIR: dirs.runtime,
    XDG_DATA_HOME: dirs.data,
    XDG_CACHE_HOME: dirs.cache,
    BREVANTO_REPORT_READY: "1",
    // The software renderer's shader cache is written by web processes that outlive a test.
    MESA_SHADER_CACHE_DISABLE: "true",
  };
  return {
    ...dirs,
    env,
    socket: join(dirs.runtime, SOCKET_NAME),
    // Best effort: a web process still exiting may write a last file; a leftover temp folder must
    // not fail the test.
    cleanup: () => {
      try {
        rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch (error) {
        console.warn(`left ${root} behind: ${error.message}`);
      }
    },
  };
}

/** Launches the binary directly; resolves the child and a log of its output. */
export function launch(env, args = [], opts = {}) {
  const child = spawn(BINARY, args, { env, cwd: opts.cwd, stdio: ["ignore", "pipe", "pipe"] });
  const log = { text: "" };
  child.stdout.on("data", (d) => (log.text += d));
  child.stderr.on("data", (d) => (log.text += d));
  const exited = new Promise((r) => child.once("exit", (code, signal) => r({ code, signal })));
  return { child, log, exited };
}

export async function visibleWindows(name = "^Brevanto$") {
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", name]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

export async function anyWindow(name = "^Brevanto$") {
  try {
    const { stdout } = await run("xdotool", ["search", "--name", name]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

export async function waitVisible(visible, message) {
  return waitFor(async () => ((await visibleWindows()).length > 0) === visible, { message, timeout: 10000 });
}

/** Asks the window manager to close the window, as its close button does. */
export async function requestClose() {
  await run("wmctrl", ["-c", "Brevanto"]);
}

export async function xdotool(...args) {
  return run("xdotool", args);
}

/** Absolute position of a window's client area (xdotool's figures include the frame's offset twice). */
export async function clientGeometry(id) {
  const { stdout } = await run("xwininfo", ["-id", id]);
  const field = (name) => Number(stdout.match(new RegExp(`${name}:\\s+(-?\\d+)`))[1]);
  return { X: field("Absolute upper-left X"), Y: field("Absolute upper-left Y"), WIDTH: field("Width"), HEIGHT: field("Height") };
}

/**
 * Forgets the sign-in the host keeps in the run's keyring. Every test of a run shares that keyring
 * and each starts a service of its own, so a token left behind is one the next service refuses.
 */
export async function clearStoredSignIn() {
  await run("secret-tool", ["clear", "service", "com.brevanto.app", "account", "native-session"]).catch(() => {});
}
