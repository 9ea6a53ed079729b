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
  // Ready when this child says it listens, not when anything answers on the port: a service left
  // over from an earlier test would answer too, and this one would fail to bind and exit unseen.
  await waitFor(
    async () => {
      if (child.exitCode !== null) throw new Error(`service exited: ${log.text}`);
      return log.text.includes("service listening on") && fetch(`${SERVICE_URL}/health`).then((r) => r.ok, () => false);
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

/** A JSON call to the service as a test client; fails the test on a non-200 reply. */
export async function api(path, { token, body, query } = {}) {
  const url = new URL(SERVICE_URL + path);
  for (const [k, v] of Object.entries(query ?? {})) url.searchParams.set(k, String(v));
  const headers = { "Content-Type": "application/json" };
  if (token) headers["jwt-token"] = token;
  const response = await fetch(url, body === undefined ? { headers } : { method: "POST", headers, body: JSON.stringify(body) });
  const json = await response.json();
  if (response.status !== 200) throw new Error(`${path}: ${response.status} ${JSON.stringify(json)}`);
  return json;
}
