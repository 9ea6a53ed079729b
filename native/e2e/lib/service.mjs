// The substitute service for desktop tests: started in test mode on the address the desktop build
// talks to, with an in-memory store, and stopped after.
import { spawn } from "node:child_process";
import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { waitFor } from "./webdriver.mjs";

const serviceDir = resolve(dirname(fileURLToPath(import.meta.url)), "../../../service");
export const SERVICE_URL = "http://127.0.0.1:8002";

export async function startService(env = {}) {
  const child = spawn(process.execPath, ["--import", "tsx", "src/main.ts", "--test-mode"], {
    cwd: serviceDir,
    env: { ...process.env, BREVANTO_SERVICE_PORT: "8002", BREVANTO_DB_PATH: ":memory:", BREVANTO_CAPTCHA: "off", ...env },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const log = { text: "" };
  child.stdout.on("data", (d) => (log.text += d));
  child.stderr.on("data", (d) => (log.text += d));
  await waitFor(
    async () => {
      if (child.exitCode !== null) throw new Error(`service exited: ${log.text}`);
      return fetch(`${SERVICE_URL}/health`).then((r) => r.ok, () => false);
    },
    { message: "the substitute service", timeout: 20000 },
  );
  return {
    log,
    async stop() {
      if (child.exitCode !== null) return;
      const exited = new Promise((r) => child.once("exit", r));
      child.kill("SIGTERM");
      await exited;
    },
  };
}
