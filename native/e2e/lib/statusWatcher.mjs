// The status-area icon as a desktop panel sees it: a StatusNotifierWatcher on the test's session
// bus (status_watcher.py) collects the program's item and drives its menu over D-Bus.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { waitFor } from "./webdriver.mjs";

const WATCHER = join(dirname(fileURLToPath(import.meta.url)), "status_watcher.py");

/** The watcher process: one JSON request per line, one JSON answer per line. */
export async function startWatcher() {
  const child = spawn("/usr/bin/python3", [WATCHER], { stdio: ["pipe", "pipe", "inherit"] });
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const next = async () => JSON.parse((await lines.next()).value);
  assert.deepEqual(await next(), { ready: true }, "the watcher owns org.kde.StatusNotifierWatcher");
  let queue = Promise.resolve();
  const request = (body) => {
    const answer = queue.then(() => {
      child.stdin.write(JSON.stringify(body) + "\n");
      return next();
    });
    queue = answer.catch(() => {});
    return answer;
  };
  return {
    items: () => request({ op: "items" }),
    click: (label) => request({ op: "click", label }),
    /** Resolves once the watcher has let its bus name go. */
    stop: () => {
      child.kill();
      return exited;
    },
  };
}

/** Waits until exactly one item is registered and returns it. */
export const oneItem = (watcher, message) =>
  waitFor(async () => {
    const items = await watcher.items();
    return items.length === 1 ? items[0] : null;
  }, { message });
