// Starts the substitute service in test mode on a free port for the answer tests, and maps the
// build's fixed API address (127.0.0.1:8002) onto it inside Chromium, so the built app talks to
// this private instance without a rebuild.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { freePort, CHROMIUM_ARGS, launchContext, webDir } from "./harness.mjs";
import { sessionBenchRecord } from "../../bench/answersProbe.mjs";

const serviceDir = join(webDir, "..", "service");

/** `env` adds service settings, e.g. `BREVANTO_RELEASES_DIR`; a `BREVANTO_SERVICE_PORT` there starts it again on a known port. */
export async function startTestService(allowedOrigin, env = {}) {
  const port = Number(env.BREVANTO_SERVICE_PORT) || (await freePort());
  const child = spawn(join(serviceDir, "node_modules/.bin/tsx"), ["src/main.ts"], {
    cwd: serviceDir,
    env: {
      ...process.env,
      BREVANTO_SERVICE_PORT: String(port),
      BREVANTO_TEST_MODE: "1",
      BREVANTO_DB_PATH: ":memory:",
      BREVANTO_QUIET: "1",
      BREVANTO_ALLOWED_ORIGINS: allowedOrigin,
      ...env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  child.stderr.on("data", (chunk) => (output += chunk));
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 30_000;
  for (;;) {
    if (child.exitCode !== null) throw new Error(`service exited with ${child.exitCode}\n${output}`);
    try {
      if ((await fetch(base + "/health")).ok) break;
    } catch {
      // not up yet
    }
    if (Date.now() > deadline) {
      child.kill("SIGTERM");
      throw new Error(`service did not start\n${output}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const post = async (path, body, token) => {
    const headers = { "Content-Type": "application/json" };
    if (token) headers["jwt-token"] = token;
    const reply = await fetch(base + path, { method: "POST", headers, body: JSON.stringify(body ?? {}) });
    const json = await reply.json();
    if (!reply.ok) throw new Error(`${path}: ${reply.status} ${JSON.stringify(json)}`);
    return json;
  };
  return {
    port,
    base,
    post,
    stop: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once("exit", () => resolve());
        child.kill("SIGTERM");
      }),
  };
}

/** Chromium with the build's API address pointed at the test service. */
export function launchMapped(servicePort, options = {}) {
  return launchContext({
    args: [...CHROMIUM_ARGS, `--host-resolver-rules=MAP 127.0.0.1:8002 127.0.0.1:${servicePort}`],
    ...options,
  });
}

/** A page of the preview signed in as the given user, in English, at the given address. */
async function openSignedIn(preview, service, token, path, viewport) {
  const session = await launchMapped(service.port, { viewport, locale: "en-US" });
  const page = session.context.pages()[0] ?? (await session.context.newPage());
  await page.addInitScript((stored) => {
    localStorage.setItem("authing_token", stored);
    localStorage.setItem("brevanto_ui_language", "en");
  }, token);
  await page.goto(`${preview.baseUrl}${path}`);
  return { page, close: session.close };
}

/** A signed-in page on the answers test page with a live record. */
export async function openAnswersPage(preview, service, { width = 900, height = 800, query = "" } = {}) {
  const { token, user_id: userId } = await service.post("/__test/users", {});
  const { record_id: recordId } = await service.post("/__test/records", { user_id: userId, status: 1 });
  const { page, close } = await openSignedIn(preview, service, token, `/__answers?record=${recordId}${query}`, { width, height });
  await page.getByTestId("answers-demo").waitFor();
  return { page, close, recordId, token };
}

/**
 * A signed-in page showing the whole session screen of a live interview with stored exchanges
 * (`bench=session` on the answers test page), wide enough for the outline beside the list.
 */
export async function openSessionBenchPage(preview, service, { width = 1280, height = 860 } = {}) {
  const { token, user_id: userId } = await service.post("/__test/users", { member_days: 30 });
  const { record_id: recordId } = await service.post("/__test/records", sessionBenchRecord(userId));
  const { page, close } = await openSignedIn(preview, service, token, `/__answers?record=${recordId}&bench=session`, { width, height });
  await page.waitForFunction(() => Boolean(window.__answersBench), undefined, { timeout: 30_000 });
  return { page, close, recordId, token };
}

/** The benchmark's page: `list` is the bare answer list, `session` the whole session screen. */
export function openBenchPage(preview, service, mode) {
  return mode === "session" ? openSessionBenchPage(preview, service) : openAnswersPage(preview, service, { query: "&bench=1" });
}
