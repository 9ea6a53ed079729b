// The session page in the desktop host while the service stops and starts again: WebKit's own
// "Load failed" never reaches the Chinese interface, the header says the connection is being
// restored, and the failed card's Retry answers once the service is back.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startSession, waitFor, waitForApp } from "./lib/webdriver.mjs";
import { BINARY, privateHome } from "./lib/desktop.mjs";
import { api, startService } from "./lib/service.mjs";

const QUESTION = "How do you handle a flaky test?";
const RESTORING = "正在恢复连接…";
let work, service, home, driver, s;
// A database file, so the service started again still knows the user and the record.
const serviceEnv = () => ({ BREVANTO_DB_PATH: join(work, "db", "service.sqlite3") });

before(async () => {
  work = mkdtempSync(join(tmpdir(), "brevanto-outage-native-"));
  service = await startService(serviceEnv());
  home = privateHome();
  driver = await startSession({ binary: BINARY, env: home.env });
  s = driver.session;
  await waitForApp(s);
});

after(async () => {
  await driver?.stop();
  home?.cleanup();
  await service?.stop();
  if (work) rmSync(work, { recursive: true, force: true });
});

const statusText = () => s.execute(`return document.querySelector('[data-testid="session-status"]').innerText`);
const cardState = () =>
  s.execute(`
    const card = [...document.querySelectorAll('[data-testid="qa-card"]')].find((c) => c.innerText.includes(${JSON.stringify(QUESTION)}));
    return card ? { alert: card.querySelector('[role="alert"]')?.innerText ?? null, retry: !!card.querySelector('[data-testid="answer-retry"]'), answer: card.querySelector('[data-testid="answer"]')?.innerText ?? "" } : null;`);

test("a service outage in a running session, in the Chinese interface", async () => {
  const { token, user_id: userId } = await api("/__test/users", { body: { member_days: 30 } });
  assert.deepEqual(await s.invoke("store_auth_token", { token }), { ok: null });
  const { record_id: recordId } = await api("/__test/records", { body: { user_id: userId, status: 1, company: "Acme", position: "Backend" } });
  await s.execute("localStorage.setItem('brevanto_ui_language', 'zh'); return true;");
  await s.navigate(`brevanto://localhost/interview/${recordId}`);
  await waitFor(() => s.execute(`return document.querySelector('[data-testid="interview-session"]')?.dataset.status === "live"`), {
    message: "the running session",
    timeout: 20000,
  });
  const liveText = await statusText();

  await service.stop();
  await s.type('[data-testid="typed-question"]', QUESTION);
  await s.click('[data-testid="send-typed-question"]');
  await waitFor(async () => (await cardState())?.alert, { message: "the failed card", timeout: 15000 });
  const failed = await cardState();
  assert.deepEqual(failed, { alert: "无法连接到服务器", retry: true, answer: "" });
  await waitFor(async () => (await statusText()).includes(RESTORING), { message: "the header restoring", timeout: 10000 });
  writeFileSync("/tmp/brevanto-outage-desktop.png", await s.screenshot());
  assert.equal(await s.execute("return document.body.innerText.includes('Load failed')"), false);

  service = await startService(serviceEnv());
  await waitFor(async () => (await statusText()) === liveText, { message: "the header back to its status", timeout: 15000 });
  await s.click('[data-testid="qa-card"] [data-testid="answer-retry"]');
  await waitFor(async () => (await cardState())?.answer.trim() !== "", { message: "the answer after Retry", timeout: 15000 });
  assert.equal((await cardState()).alert, null);
});
