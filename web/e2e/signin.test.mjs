// E-mail sign-in in the web app against the substitute service: the code is read from the
// service's log, as a developer would. The app is built for this service's port.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freePort, launchContext, webDir } from "./lib/harness.mjs";

const serviceDir = join(webDir, "..", "service");
let service;
let preview;
let browser;
let serviceLog = "";
let outDir;
let appUrl;
let apiUrl;

async function waitFor(check, what, timeoutMs = 30_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function answers(url) {
  try {
    return (await fetch(url)).ok;
  } catch {
    return false;
  }
}

function stop(child) {
  return new Promise((resolve) => {
    if (!child || child.exitCode !== null) return resolve();
    child.once("exit", () => resolve());
    child.kill("SIGTERM");
  });
}

before(async () => {
  const [servicePort, previewPort] = [await freePort(), await freePort()];
  apiUrl = `http://127.0.0.1:${servicePort}`;
  appUrl = `http://127.0.0.1:${previewPort}`;
  outDir = mkdtempSync(join(tmpdir(), "brevanto-signin-dist-"));

  const build = spawnSync(process.execPath, [join(webDir, "node_modules/vite/bin/vite.js"), "build", "--outDir", outDir, "--emptyOutDir"], {
    cwd: webDir,
    env: { ...process.env, VITE_API_BASE_URL: apiUrl, VITE_APP_BASE_URL: appUrl },
    encoding: "utf8",
  });
  assert.equal(build.status, 0, build.stderr || build.stdout);

  service = spawn(process.execPath, ["--import", "tsx", "src/main.ts", "--test-mode"], {
    cwd: serviceDir,
    env: {
      ...process.env,
      BREVANTO_SERVICE_PORT: String(servicePort),
      BREVANTO_DB_PATH: ":memory:",
      BREVANTO_ALLOWED_ORIGINS: appUrl,
      BREVANTO_CAPTCHA: "off",
      BREVANTO_DEV_EMAIL_CODE: "",
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  service.stdout.on("data", (chunk) => (serviceLog += chunk));
  service.stderr.on("data", (chunk) => (serviceLog += chunk));
  preview = spawn(
    process.execPath,
    [join(webDir, "node_modules/vite/bin/vite.js"), "preview", "--outDir", outDir, "--host", "127.0.0.1", "--port", String(previewPort), "--strictPort"],
    { cwd: webDir, stdio: "ignore" },
  );
  await waitFor(() => answers(`${apiUrl}/health`), "the service");
  await waitFor(() => answers(`${appUrl}/`), "the web app");
  browser = await launchContext();
});

after(async () => {
  await browser?.close();
  await Promise.all([stop(service), stop(preview)]);
  if (outDir) rmSync(outDir, { recursive: true, force: true });
});

function codeFor(email) {
  const lines = [...serviceLog.matchAll(/sign-in code for (\S+): (\d{6})/g)].filter((m) => m[1] === email);
  return lines.at(-1)?.[2];
}

test("e-mail sign-in, a second tab following it, and sign-out", async () => {
  const { context } = browser;
  const page = await context.newPage();
  const other = await context.newPage();
  // Arriving through an invitation link: the code rides along into the account's creation.
  const inviters = [];
  page.on("request", (request) => {
    if (request.url().endsWith("/auth/email/verify")) inviters.push(request.postDataJSON()?.inviter);
  });
  await page.goto(`${appUrl}/me?ref=e2e_Friend-1`);
  await other.goto(`${appUrl}/me`);
  await page.getByTestId("me-name").filter({ hasText: "Guest" }).waitFor();
  await other.getByTestId("me-name").filter({ hasText: "Guest" }).waitFor();

  await page.getByTestId("me-header").click();
  const dialog = page.getByRole("dialog");
  await dialog.getByText("Welcome to Brevanto").waitFor();
  await dialog.getByLabel("Email address").fill("e2e.user@example.com");
  await dialog.getByRole("button", { name: "Send sign-in code" }).click();
  await dialog.getByText("Code sent. Check your email.").waitFor();
  const code = await waitFor(() => codeFor("e2e.user@example.com"), "the code in the service log");

  await dialog.getByLabel("Verification code").fill(code === "000000" ? "111111" : "000000");
  await dialog.getByRole("button", { name: "Sign in" }).click();
  await dialog.getByText("The code is wrong or has expired. Request a new one.").waitFor();

  await dialog.getByLabel("Verification code").fill(code);
  await dialog.getByRole("button", { name: "Sign in" }).click();
  await page.getByTestId("me-name").filter({ hasText: "e2e.user" }).waitFor();
  await page.getByTestId("me-page").getByRole("button", { name: "Log out" }).waitFor();
  assert.deepEqual(inviters, ["e2e_Friend-1", "e2e_Friend-1"]);
  const token = await page.evaluate(() => localStorage.getItem("authing_token"));
  assert.match(token, /^bvt[A-Za-z0-9_-]{43}$/);

  // The other tab was never reloaded: it follows through the storage event.
  await other.getByTestId("me-name").filter({ hasText: "e2e.user" }).waitFor();

  await page.getByTestId("me-page").getByRole("button", { name: "Log out" }).click();
  await page.getByTestId("me-name").filter({ hasText: "Guest" }).waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem("authing_token")), null);
  await other.getByTestId("me-name").filter({ hasText: "Guest" }).waitFor();
  const stale = await fetch(`${apiUrl}/user/info`, { headers: { "jwt-token": token } });
  assert.equal(stale.status, 401, "signing out revokes the token at the service");
});
